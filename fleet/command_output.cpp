/*
 * Gives the commands one way to report an error, write a JSON document and turn numbers and
 * configurations into output. WriteJson throws on failure, and the commands catch that and pass
 * its text to Message.
 */
#include "fleet/command_output.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace kalvor::fleet {

const char kProgram[] = "kalvor-fleet";

int Message(int status, const std::string& text) {
  std::cerr << kProgram << ": " << text << "\n";
  return status;
}

void WriteJson(const std::string& target, const Json& document) {
  // Built before the file is opened, so a dump that throws leaves an existing file as it was.
  const std::string text = document.dump(1) + "\n";
  if (target == "-") {
    std::cout << text;
    // Flushed before the test, as a full disk or closed pipe may show only then.
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("standard output could not be written");
    return;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing writes what is still buffered, so the test must follow it.
  out.close();
  if (!out) throw std::runtime_error(target + ": cannot be written");
}

std::string ShortestNumber(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

Json OptionalJson(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

Json ConfigurationJson(const Configuration& configuration) {
  Json fields = Json::object();
  for (int f = 0; f < kConfigurationFields; ++f)
    fields[kConfigurationFieldNames[f]] = OptionalJson(configuration.fields[f]);
  return fields;
}

}  // namespace kalvor::fleet
