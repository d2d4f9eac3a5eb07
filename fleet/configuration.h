// A run's configuration: what a machine ran it on and with. A change of any
// field starts a new segment of the machine's runs; nothing that changes
// between starts of one set-up (clock speeds, free memory) is a field.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "report/model/run_context.h"

namespace kalvor::fleet {

const int kConfigurationFields = 9;
// In the order a change names them: adapter, driver, renderer,
// opengl_version, system, host_version, kalvor, model, counts.
extern const char* const kConfigurationFieldNames[kConfigurationFields];

struct Configuration {
  // By kConfigurationFieldNames; none where the record has nothing.
  std::array<std::optional<std::string>, kConfigurationFields> fields;
  bool operator==(const Configuration& other) const { return fields == other.fields; }
  bool operator!=(const Configuration& other) const { return fields != other.fields; }
  // One text of every field, the same for equal configurations only.
  std::string Key() const;
  static Configuration FromKey(const std::string& key);
};

Configuration ConfigurationOf(const RunContext& record);

// The driver part of an OpenGL version string: what follows its version
// number ("4.6.0 NVIDIA 537.13" gives "NVIDIA 537.13"); empty when nothing
// does.
std::string DriverOfGlVersion(const std::string& version);

}  // namespace kalvor::fleet
