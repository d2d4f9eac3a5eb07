#include "hostkit/host_functions.h"

namespace kalvor {

const HostFunction* FindHostFunction(const std::string& name) {
  for (const HostFunction& function : kHostFunctions) {
    if (name == function.name) return &function;
  }
  return nullptr;
}

const HostFunction* FindOperation(const std::string& operation) {
  for (const HostFunction& function : kHostFunctions) {
    if (function.operation != nullptr && operation == function.operation) return &function;
  }
  return nullptr;
}

}  // namespace kalvor
