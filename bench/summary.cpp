/*
 * Writes the closing summary to the log: the open and zoom times, then each series as its count,
 * one numbered line per measurement and the average. Single lines are formatted by WriteLine,
 * while WriteSeries keeps a CNumberedLines for its items. Both rotation series use the same texts,
 * so only their place before or after the render series tells them apart.
 */
#include "bench/summary.h"

#include "bench/numbered_lines.h"
#include "bench/summary_line.h"
#include "bench/texts.h"
#include "files/log_file.h"

namespace kalvor {

namespace {

// One line with numbers, as FormatText writes it in the C locale.
template <typename... Values>
void WriteLine(CLogFile& log, const char* format, Values... values) {
  char line[kSummaryLineSize];
  const int length = CSummaryFormat(format).Format(line, values...);
  log.Write(line, length);
}

void WriteSeries(CLogFile& log, const char* countFormat, const char* itemFormat,
                 const char* averageFormat, int count, const double* times) {
  WriteLine(log, countFormat, count);
  // Made anew for each series, so that its numbers start at 1 again.
  CNumberedLines items(itemFormat);
  double sum = 0.0;
  // With a count of 0 or less the loop does not run, and times, null in that case, is never read.
  for (int i = 0; i < count; ++i) {
    const int length = items.Next(times[i]);
    log.Write(items.Line(), length);
    sum += times[i];
  }
  // A negative count divides the zero sum, which prints as -0.0000.
  const double average = count != 0 ? sum / static_cast<double>(count) : 0.0;
  WriteLine(log, averageFormat, average);
}

}  // namespace

void WriteSummary(CLogFile& log, double openTime, double zoomTime, const BenchmarkCounts& counts,
                  const SeriesTimes& times) {
  log.Write(texts::kRule);
  log.Write(texts::kSummaryTitle);
  log.Write(texts::kRule);
  WriteLine(log, texts::kOpenTime, openTime);
  WriteLine(log, texts::kZoomTime, zoomTime);
  WriteSeries(log, texts::kRotationCount, texts::kRotationItem, texts::kRotationAverage,
              counts.RotateEdge, times.edge);
  WriteSeries(log, texts::kRenderCount, texts::kRenderItem, texts::kRenderAverage, counts.Render,
              times.render);
  WriteSeries(log, texts::kRotationCount, texts::kRotationItem, texts::kRotationAverage,
              counts.RotateSolid, times.solid);
  log.Write(texts::kRule);
}

}  // namespace kalvor
