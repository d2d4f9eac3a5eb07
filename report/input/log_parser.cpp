#include "report/input/log_parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "logformat/log_texts.h"
#include "report/input/line_reader.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace kalvor {
namespace {

namespace texts = log_texts;

// The literal text of a printf format between its conversions: piece 0
// comes before the first conversion, piece n after the nth.
std::string FormatPiece(const char* format, int n) {
  std::string piece;
  int at = 0;
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') {
      if (at == n) piece += *c;
      continue;
    }
    if (at++ == n) break;
    while (c[1] != '\0' && !std::isalpha(static_cast<unsigned char>(c[1]))) ++c;
    if (c[1] != '\0') ++c;
  }
  return piece;
}

const std::string kSeparator = texts::kSeparator;
const std::string kRule = texts::kRule;
const std::string kTitle = texts::kSummaryTitle;
// The events of a run in the order it writes them; the first starts it.
const std::vector<std::string> kEvents = {
    texts::kStarting, texts::kOpeningAssembly, texts::kAssemblyOpen, texts::kZooming,
    texts::kRotating, texts::kHidingSurfaces,  texts::kRotating,     texts::kFinished};
const std::string kOpenPrefix = FormatPiece(texts::kOpenTime, 0);
const std::string kZoomPrefix = FormatPiece(texts::kZoomTime, 0);
// The timestamp's date and time parts, each with the format that reads it.
const std::string kDatePrefix = FormatPiece(texts::kTimestamp, 0);
const std::string kTimeSplit = FormatPiece(texts::kTimestamp, 3);
const std::string kDateFormat =
    std::string(texts::kTimestamp)
        .substr(kDatePrefix.size(),
                std::string(texts::kTimestamp).find(kTimeSplit) - kDatePrefix.size()) +
    "%c";
const std::string kTimeFormat =
    std::string(texts::kTimestamp)
        .substr(std::string(texts::kTimestamp).find(kTimeSplit) + kTimeSplit.size()) +
    "%c";
// A start event takes the timestamp at most this many lines before it.
const std::int64_t kTimestampReach = 3;
const size_t kQuotedCharacters = 80;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The whole of text as a number; false for anything else.
bool ParseNumber(const std::string& text, double* value) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(first, last, *value);
  return result.ec == std::errc() && result.ptr == last;
}

bool ParseInt(const std::string& text, int* value) {
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(text.data(), last, *value);
  return !text.empty() && result.ec == std::errc() && result.ptr == last;
}

// A duration: finite, not below zero (nor a negative zero).
bool IsTime(double value) { return std::isfinite(value) && !std::signbit(value); }

// A figure line: the prefix, then a number.
bool Figure(const std::string& line, const std::string& prefix, double* value) {
  return StartsWith(line, prefix) && ParseNumber(line.substr(prefix.size()), value);
}

// A count line: prefix, an integer, suffix.
bool Count(const std::string& line, const std::string& prefix, const std::string& suffix,
           int* value) {
  if (!StartsWith(line, prefix) || line.size() < prefix.size() + suffix.size() ||
      line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  return ParseInt(line.substr(prefix.size(), line.size() - prefix.size() - suffix.size()), value);
}

// An item line: "<n>", the text (". Rotation: "), then a number; n must be
// the next one.
bool Item(const std::string& line, const std::string& text, size_t expected, double* value) {
  const size_t at = line.find(text);
  int number = 0;
  if (at == std::string::npos || !ParseInt(line.substr(0, at), &number) ||
      number != static_cast<int>(expected)) {
    return false;
  }
  return ParseNumber(line.substr(at + text.size()), value);
}

// The timestamp: day/month/year, then hour:minute:second:millisecond.
bool Timestamp(const std::string& line, LogTime* when) {
  const size_t split = line.find(kTimeSplit);
  if (!StartsWith(line, kDatePrefix) || split == std::string::npos) return false;
  int day, month, year, hour, minute, second, ms;
  char end;
  if (std::sscanf(line.substr(kDatePrefix.size(), split - kDatePrefix.size()).c_str(),
                  kDateFormat.c_str(), &day, &month, &year, &end) != 3 ||
      std::sscanf(line.substr(split + kTimeSplit.size()).c_str(), kTimeFormat.c_str(), &hour,
                  &minute, &second, &ms, &end) != 4) {
    return false;
  }
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 9999 || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || ms < 0 || ms > 999) {
    return false;
  }
  when->year = static_cast<std::int16_t>(year);
  when->month = static_cast<std::int8_t>(month);
  when->day = static_cast<std::int8_t>(day);
  when->hour = static_cast<std::int8_t>(hour);
  when->minute = static_cast<std::int8_t>(minute);
  when->second = static_cast<std::int8_t>(second);
  when->millisecond = static_cast<std::int16_t>(ms);
  return true;
}

bool IsAscii(const std::string& bytes) {
  for (unsigned char c : bytes) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The first kQuotedCharacters characters of a line for a warning, control
// characters shown as '?', and a word on what was left off.
std::string Quote(const std::string& text, std::uint64_t length, std::size_t keptBytes) {
  std::string quoted;
  size_t characters = 0;
  size_t i = 0;
  char32_t codePoint;
  for (; i < text.size() && characters < kQuotedCharacters; ++characters) {
    const size_t length = Utf8SequenceAt(text, i, &codePoint);
    const size_t end = i + (length == 0 ? 1 : length);
    const unsigned char c = text[i];
    quoted += c < 0x20 || c == 0x7F ? std::string("?") : text.substr(i, end - i);
    i = end;
  }
  if (i < text.size() || length > keptBytes) {
    quoted += "... (" + std::to_string(length) + " bytes)";
  }
  return quoted;
}

// Where the reader stands in a run.
enum class Stage {
  kOutside,  // between runs
  kEvents,   // separators, timestamps and events
  kHeading,  // the summary's heading: after its first rule, or its title
  kSummary,  // after the summary's heading: open, zoom, then the series
};

struct SeriesTexts {
  std::string countPrefix, countSuffix, item, average;
};
SeriesTexts TextsOfFormats(const char* count, const char* item, const char* average) {
  return {FormatPiece(count, 0), FormatPiece(count, 1), FormatPiece(item, 1),
          FormatPiece(average, 0)};
}
const SeriesTexts kRotationTexts =
    TextsOfFormats(texts::kRotationCount, texts::kRotationItem, texts::kRotationAverage);
const SeriesTexts kRenderTexts =
    TextsOfFormats(texts::kRenderCount, texts::kRenderItem, texts::kRenderAverage);

const SeriesTexts& TextsOf(int series) {
  return kAllLogSeries[series] == LogSeries::kRender ? kRenderTexts : kRotationTexts;
}

// Where the reading of one run stands, and what it has read.
struct RunCursor {
  Stage stage = Stage::kOutside;
  RunRecord run;
  size_t nextEvent = 0;         // the index in kEvents of the event that comes next
  int series = -1;              // the series whose items come now, or -1
  int nextSeries = 0;           // the first series whose heading may still come
  size_t items[3] = {0, 0, 0};  // item lines read, refused ones included
  bool openSeen = false, zoomSeen = false;
  std::int64_t headingLine = 0;  // the line of the summary heading's first rule
};

// One line of the log after the other; the runs and warnings build up in
// the ParsedLog.
class CLogReader {
 public:
  void Line(const std::string& text, std::int64_t number, std::uint64_t length, size_t keptBytes);
  ParsedLog Finish();

 private:
  // Whether the line fits the run where it stands; it is then taken. Only
  // the open run stores its figures and warns of refused ones.
  bool Take(RunCursor& cursor, const std::string& line, std::int64_t number, bool open);
  bool TakeSummary(RunCursor& cursor, const std::string& line, bool open);
  void StartRun(std::int64_t number);
  void EndRun();
  void Warn(std::int64_t line, std::string text);
  void Refuse(RunCursor& cursor, const std::string& line, bool open);
  void MarkInterleaved();

  ParsedLog m_log;
  RunCursor m_open;                    // the run being read, unless its stage is kOutside
  std::int64_t m_line = 0;             // the line being read
  std::optional<LogTime> m_timestamp;  // the last one read, and its line
  std::int64_t m_timestampLine = 0;
  // The run that the start of the open one (or of the last one, until the
  // next start) cut short, still followed: a line that fits it and not the
  // open run shows the two runs' records mixed.
  std::optional<RunCursor> m_cut;
  size_t m_cutIndex = 0;
};

void CLogReader::Warn(std::int64_t line, std::string text) {
  ++m_log.warningCount;
  if (m_log.warnings.size() < kKeptWarnings) m_log.warnings.push_back({line, std::move(text)});
}

void CLogReader::Refuse(RunCursor& cursor, const std::string& line, bool open) {
  cursor.run.damage |= kRefusedFigure;
  if (open) {
    Warn(m_line,
         "not a time of zero seconds or more, left out: " + Quote(line, line.size(), line.size()));
  }
}

void CLogReader::MarkInterleaved() {
  RunRecord& cut = m_log.runs[m_cutIndex];
  RunRecord& other = m_open.stage != Stage::kOutside ? m_open.run : m_log.runs.back();
  if ((cut.damage & kInterleaved) == 0) {
    Warn(m_line, "the records of the runs at lines " + std::to_string(cut.firstLine) + " and " +
                     std::to_string(other.firstLine) + " are mixed; both are left out");
  }
  cut.damage |= kInterleaved;
  other.damage |= kInterleaved;
}

void CLogReader::StartRun(std::int64_t number) {
  m_cut.reset();
  if (m_open.stage != Stage::kOutside) {
    Warn(m_open.run.firstLine, "run ends before its summary");
    m_cut = m_open;
    EndRun();
    m_cutIndex = m_log.runs.size() - 1;
  }
  m_open = RunCursor();
  m_open.stage = Stage::kEvents;
  m_open.nextEvent = 1;
  m_open.run.firstLine = number;
  if (m_timestamp && number - m_timestampLine <= kTimestampReach) {
    m_open.run.start = m_timestamp;
    m_open.run.end = m_timestamp;
  }
}

void CLogReader::EndRun() {
  RunRecord& run = m_open.run;
  if (run.complete) {
    if (!m_open.openSeen || !m_open.zoomSeen) run.damage |= kMissingFigure;
    for (int s = 0; s < 3; ++s) {
      if (!run.announced[s]) {
        run.damage |= kMissingFigure;
      } else if (m_open.items[s] != static_cast<size_t>(std::max(0, *run.announced[s]))) {
        run.damage |= kCountMismatch;
      }
    }
  }
  m_log.runs.push_back(run);
  m_open = RunCursor();
}

// One line of the summary; false when it does not fit where it stands. A
// damaged line is skipped and the lines after it still count.
bool CLogReader::TakeSummary(RunCursor& cursor, const std::string& line, bool open) {
  double value = 0.0;
  int count = 0;
  const bool beforeSeries = cursor.series < 0 && cursor.nextSeries == 0;
  if (beforeSeries && !cursor.openSeen && Figure(line, kOpenPrefix, &value)) {
    cursor.openSeen = true;
    IsTime(value) ? void(cursor.run.openTime = value) : Refuse(cursor, line, open);
    return true;
  }
  if (beforeSeries && !cursor.zoomSeen && Figure(line, kZoomPrefix, &value)) {
    cursor.zoomSeen = true;
    IsTime(value) ? void(cursor.run.zoomTime = value) : Refuse(cursor, line, open);
    return true;
  }
  if (cursor.series >= 0) {
    const SeriesTexts& texts = TextsOf(cursor.series);
    if (Item(line, texts.item, cursor.items[cursor.series] + 1, &value)) {
      ++cursor.items[cursor.series];
      if (!IsTime(value)) {
        Refuse(cursor, line, open);
      } else if (open) {
        m_log.times.push_back(value);
        ++cursor.run.size[cursor.series];
      }
      return true;
    }
    if (Figure(line, texts.average, &value)) {
      cursor.series = -1;
      return true;
    }
  }
  for (int next = cursor.nextSeries; next < 3; ++next) {
    if (Count(line, TextsOf(next).countPrefix, TextsOf(next).countSuffix, &count)) {
      cursor.run.announced[next] = count;
      cursor.run.first[next] = m_log.times.size();
      cursor.series = next;
      cursor.nextSeries = next + 1;
      return true;
    }
  }
  if (line == kRule && cursor.nextSeries == 3) {
    cursor.run.complete = true;
    cursor.stage = Stage::kOutside;
    return true;
  }
  return false;
}

bool CLogReader::Take(RunCursor& cursor, const std::string& line, std::int64_t number, bool open) {
  switch (cursor.stage) {
    case Stage::kOutside:
      return false;
    case Stage::kEvents:
      if (line == kRule) {
        cursor.stage = Stage::kHeading;
        cursor.headingLine = number;
        return true;
      }
      if (cursor.nextEvent < kEvents.size() && line == kEvents[cursor.nextEvent]) {
        ++cursor.nextEvent;
        if (m_timestamp && number - m_timestampLine <= kTimestampReach) cursor.run.end = m_timestamp;
        return true;
      }
      return false;
    case Stage::kHeading:
      if (number == cursor.headingLine + 1 && line == kTitle) return true;
      if (number == cursor.headingLine + 2 && line == kRule) {
        cursor.stage = Stage::kSummary;
        return true;
      }
      cursor.stage = Stage::kEvents;
      return false;
    case Stage::kSummary:
      return TakeSummary(cursor, line, open);
  }
  return false;
}

void CLogReader::Line(const std::string& line, std::int64_t number, std::uint64_t length,
                      size_t keptBytes) {
  m_line = number;
  if (line == kEvents[0]) {
    StartRun(number);
    return;
  }
  LogTime when;
  if (Timestamp(line, &when)) {
    m_timestamp = when;
    m_timestampLine = number;
    return;
  }
  // Separators frame every record, and a run's first ones come before its
  // start: they fit anywhere.
  if (line.empty() || line == kSeparator) return;
  const bool inRun = m_open.stage != Stage::kOutside;
  if (inRun && Take(m_open, line, number, true)) {
    if (m_open.stage == Stage::kOutside) EndRun();
    return;
  }
  if (m_cut && Take(*m_cut, line, number, false)) {
    MarkInterleaved();
    if (m_cut->stage == Stage::kOutside) m_cut.reset();
    return;
  }
  const char* why = !inRun                            ? "not part of a run"
                    : m_open.stage == Stage::kSummary ? "not a line of the summary"
                                                      : "not an event of the run where it stands";
  Warn(number, std::string(why) + ": " + Quote(line, length, keptBytes));
}

ParsedLog CLogReader::Finish() {
  if (m_open.stage != Stage::kOutside) {
    Warn(m_open.run.firstLine, "run ends before its summary");
    EndRun();
  }
  return std::move(m_log);
}

}  // namespace

ParsedLog ReadLog(std::istream& in) {
  CLineReader lines(in);
  CLogReader reader;
  std::string bytes;
  std::uint64_t length = 0;
  std::int64_t number = 0;
  ParsedLog counted;
  while (lines.Next(&bytes, &length)) {
    ++number;
    if (IsAscii(bytes)) {
      reader.Line(bytes, number, length, bytes.size());
    } else if (kalvor::IsValidUtf8(bytes)) {
      ++counted.utf8Lines;
      reader.Line(bytes, number, length, bytes.size());
    } else {
      ++counted.cp1251Lines;
      reader.Line(kalvor::Cp1251ToUtf8(bytes.data(), bytes.size()), number, length, bytes.size());
    }
  }
  ParsedLog log = reader.Finish();
  log.utf8Lines = counted.utf8Lines;
  log.cp1251Lines = counted.cp1251Lines;
  return log;
}

ParsedLog ParseLog(const std::string& bytes) {
  std::istringstream in(bytes);
  return ReadLog(in);
}

}  // namespace kalvor
