/*
 * Gives series their fixed names and log times their text and sort key, each computed from the
 * argument alone with no shared state.
 */
#include "report/model/log_model.h"

#include <cstdio>

namespace kalvor {

const char* LogSeriesName(LogSeries series) {
  switch (series) {
    case LogSeries::kRotateEdges:
      return "rotate_edges";
    case LogSeries::kRender:
      return "render";
    case LogSeries::kRotateShaded:
      return "rotate_shaded";
  }
  return "";
}

const char* SeriesKey(Series series) {
  // The order must follow the enumerators of Series, whose values index this array.
  const char* keys[kSeriesCount] = {
      "open", "zoom", "rotate_edges", "display_mode_switch", "regenerations", "rotate_shaded"};
  return keys[static_cast<int>(series)];
}

bool IsRepeated(Series series) {
  return series == Series::kRotateEdges || series == Series::kRegenerations ||
         series == Series::kRotateShaded;
}

namespace {

std::string Format(const LogTime& time, char between) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d.%03d", time.year, time.month,
                time.day, between, time.hour, time.minute, time.second, time.millisecond);
  return text;
}

}  // namespace

std::string Iso8601(const LogTime& time) { return Format(time, 'T'); }
std::string Readable(const LogTime& time) { return Format(time, ' '); }

// Each factor exceeds the largest value of the field it makes room for, so a later time has the
// larger key. A minute spans 61000 so that second 60 stays below the next minute: 60 * 1000 + 999
// = 60999. Keys are for comparing; their differences are not milliseconds.
std::int64_t TimeKey(const LogTime& t) {
  return ((((static_cast<std::int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 +
          t.minute) * 61000 +
         t.second * 1000 + t.millisecond;
}

}  // namespace kalvor
