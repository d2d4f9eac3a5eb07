/*
 * Reduces a run's record to nine optional texts and packs them into one key and back.
 * ConfigurationOf fills the fields, with empty text counted as absent; Key and FromKey must agree
 * on the separator, the absent mark and the field order.
 */
#include "fleet/configuration.h"

#include <cctype>

namespace kalvor::fleet {

const char* const kConfigurationFieldNames[kConfigurationFields] = {
    "adapter", "driver",       "renderer", "opengl_version", "system",
    "host_version", "kalvor", "model",    "counts"};

namespace {

// Separates the fields of a key, and marks a field that is absent: neither
// byte is in a record's UTF-8 text.
const char kBetween = '\x1f';
const char kAbsent = '\x1e';

std::optional<std::string> Given(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

// Absent and empty stay distinct: an absent field is written as the mark, an empty one as nothing
// between two separators.
std::string Configuration::Key() const {
  std::string key;
  for (int f = 0; f < kConfigurationFields; ++f) {
    if (f > 0) key += kBetween;
    if (fields[f]) key += *fields[f];
    else key += kAbsent;
  }
  return key;
}

// Reverses Key. The key must hold all nine fields: for a missing one substr would start beyond the
// end and throw std::out_of_range.
Configuration Configuration::FromKey(const std::string& key) {
  Configuration configuration;
  std::size_t at = 0;
  for (int f = 0; f < kConfigurationFields; ++f) {
    // The last field has no separator after it, so find gives npos and the end of the key is taken
    // instead.
    const std::size_t end = std::min(key.find(kBetween, at), key.size());
    const std::string field = key.substr(at, end - at);
    if (field != std::string(1, kAbsent)) configuration.fields[f] = field;
    at = end + 1;
  }
  return configuration;
}

// Text that starts with neither a digit nor a dot gives an empty result. Spaces and hyphens after
// the number are skipped, so "4.6.0 - Build 31" gives "Build 31".
std::string DriverOfGlVersion(const std::string& version) {
  std::size_t at = 0;
  while (at < version.size() && (std::isdigit(static_cast<unsigned char>(version[at])) ||
                                 version[at] == '.')) {
    ++at;
  }
  if (at == 0) return "";
  while (at < version.size() && (version[at] == ' ' || version[at] == '-')) ++at;
  return version.substr(at);
}

Configuration ConfigurationOf(const RunContext& record) {
  std::string adapters;
  for (const std::string& adapter : record.adapters) {
    adapters += adapters.empty() ? "" : "; ";
    adapters += adapter;
  }
  std::string model = record.model;
  // The modification time is added only along with a size.
  if (record.modelSize) {
    model += ", " + std::to_string(*record.modelSize) + " bytes";
    if (!record.modelModified.empty()) model += ", modified " + record.modelModified;
  }
  std::string counts;
  const char* const names[3] = {"RotateEdge", "Render", "RotateSolid"};
  for (int s = 0; s < 3; ++s) {
    // A count not recorded is left out, as in "RotateEdge=5, RotateSolid=7"; with none at all the
    // text stays empty and the field is absent.
    if (!record.counts[s]) continue;
    counts += counts.empty() ? "" : ", ";
    counts += std::string(names[s]) + "=" + std::to_string(*record.counts[s]);
  }
  Configuration c;
  // The order must match kConfigurationFieldNames, as fields are named by position. The driver is
  // the recorded version, or else the part taken from the OpenGL version.
  c.fields = {Given(adapters),
              Given(record.driverVersion.empty() ? DriverOfGlVersion(record.glVersion)
                                                 : record.driverVersion),
              Given(record.renderer),
              Given(record.glVersion),
              Given(record.system),
              Given(record.hostVersion),
              Given(record.kalvor),
              Given(model),
              Given(counts)};
  return c;
}

}  // namespace kalvor::fleet
