// Times in the store: a run's start as milliseconds since 1970-01-01 of
// the machine's local clock (the log records no zone), and their ISO text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/model/log_model.h"

namespace kalvor::fleet {

std::int64_t Milliseconds(const LogTime& time);
// "2024-03-01T09:15:02.120"
std::string IsoMilliseconds(std::int64_t ms);
// "2024-03"
std::string YearMonth(std::int64_t ms);
// "2024-03-01", "2024-03-01T09:15" or "2024-03-01T09:15:02[.120]"; none otherwise.
std::optional<std::int64_t> ParseDate(const std::string& text);

}  // namespace kalvor::fleet
