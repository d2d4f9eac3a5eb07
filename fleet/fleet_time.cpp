/*
 * Converts between a date with a time of day and one count of milliseconds, with no time zone
 * applied. Milliseconds and ParseDate go through DaysFromCivil, and IsoMilliseconds goes back
 * through CivilFromDays, so the two must stay exact inverses. YearMonth cuts its text from
 * IsoMilliseconds.
 */
#include "fleet/fleet_time.h"

#include <cstdio>

namespace kalvor::fleet {
namespace {

const std::int64_t kDay = 86400000;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counts the year from March, so that January and February belong to the year before and a leap
  // day comes last in its year.
  y -= m <= 2;
  // Division rounding down, for years before 0 too. An era is 400 years, which always has 146097
  // days.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0: 1 March gives 0, and 29 February gives 337 + 28 = 365.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 2024-03-01 has era 5 and day of era 24 * 365 + 6 = 8766, so 730485 + 8766 - 719468 = 19783.
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month, day;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing. Day 8766 gives (8766 - 6) / 365 = 24, and the leap
  // day before it, 8765, gives 8759 / 365 = 23.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Rounds down where / rounds toward zero: -1 over a day gives -1, not 0. The divisor must be
// positive.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0); }

}  // namespace

std::int64_t Milliseconds(const LogTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kDay +
         ((t.hour * 60 + t.minute) * 60 + t.second) * std::int64_t(1000) + t.millisecond;
}

std::string IsoMilliseconds(std::int64_t ms) {
  const std::int64_t days = FloorDiv(ms, kDay);
  // From 0 to 86399999 even before 1970: -1 ms is day -1 with rest 86399999, which is
  // 1969-12-31T23:59:59.999.
  const std::int64_t rest = ms - days * kDay;
  const Civil date = CivilFromDays(days);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
  return text;
}

std::string YearMonth(std::int64_t ms) { return IsoMilliseconds(ms).substr(0, 7); }

std::optional<std::int64_t> ParseDate(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  int used = 0;
  const char* s = text.c_str();
  // %n gives the characters read, so the count also checks the width: "2024-3-01" reads 9 and is
  // refused.
  if (std::sscanf(s, "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != 10)
    return std::nullopt;
  if (text.size() > 10) {
    int more = 0;
    if (std::sscanf(s + 10, "T%2d:%2d%n", &hour, &minute, &more) != 2 || more != 6)
      return std::nullopt;
    used += more;
    if (text.size() > std::size_t(used)) {
      if (std::sscanf(s + used, ":%2d%n", &second, &more) != 1 || more != 3) return std::nullopt;
      used += more;
    }
    if (text.size() > std::size_t(used)) {
      // The fraction needs three digits: ".12" reads 3 characters, not 4, and is refused, so it
      // cannot be taken for 12 ms.
      if (std::sscanf(s + used, ".%3d%n", &millisecond, &more) != 1 || more != 4)
        return std::nullopt;
      used += more;
    }
    if (text.size() != std::size_t(used)) return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  return DaysFromCivil(year, month, day) * kDay + ((hour * 60 + minute) * 60 + second) * 1000LL +
         millisecond;
}

}  // namespace kalvor::fleet
