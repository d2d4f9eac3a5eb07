// What the commands share: their messages, the JSON document and numbers
// as text.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fleet/configuration.h"

namespace kalvor::fleet {

// Members in the order written, as the documents show them.
using Json = nlohmann::ordered_json;

extern const char kProgram[];  // "kalvor-fleet"

// Prints "kalvor-fleet: text" on standard error; returns status.
int Message(int status, const std::string& text);

// Writes the document to standard output for "-", else to the file.
// Throws std::runtime_error when it cannot.
void WriteJson(const std::string& target, const Json& document);

// The shortest text that reads back as the same double.
std::string ShortestNumber(double value);

// Each field by name, null where the record has nothing.
Json ConfigurationJson(const Configuration& configuration);

// A value or null.
Json OptionalJson(const std::optional<std::string>& text);

}  // namespace kalvor::fleet
