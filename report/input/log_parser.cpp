#include "report/input/log_parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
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

// The separators between the date's numbers and the time's.
const char kDateSeparator = FormatPiece(texts::kTimestamp, 1).at(0);
const char kTimeSeparator = FormatPiece(texts::kTimestamp, 4).at(0);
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

struct SeriesTexts {
  std::string countPrefix, countSuffix, item, average;
};

// The log's fixed texts in one encoding: lines are matched in the encoding
// they came in, so that only the lines a warning quotes are converted.
struct LogTextSet {
  std::string separator, rule, title;
  // The events of a run in the order it writes them; the first starts it.
  std::vector<std::string> events;
  std::string openPrefix, zoomPrefix;
  // The timestamp's text before its date, and between its date and time.
  std::string datePrefix, timeSplit;
  SeriesTexts rotation, render;
  const SeriesTexts& Of(int series) const {
    return kAllLogSeries[series] == LogSeries::kRender ? render : rotation;
  }
};

std::string AsUtf8(const std::string& utf8) { return utf8; }

// The UTF-8 text in Windows-1251; the log's texts have no other characters.
std::string AsCp1251(const std::string& utf8) {
  std::string bytes;
  char32_t codePoint = 0;
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = Utf8SequenceAt(utf8, at, &codePoint);
    char byte = '?';
    EncodeCp1251Char(codePoint, &byte);
    bytes += byte;
    at += length == 0 ? 1 : length;
  }
  return bytes;
}

LogTextSet MakeTextSet(std::string (*encode)(const std::string&)) {
  const auto series = [&](const char* count, const char* item, const char* average) {
    return SeriesTexts{encode(FormatPiece(count, 0)), encode(FormatPiece(count, 1)),
                       encode(FormatPiece(item, 1)), encode(FormatPiece(average, 0))};
  };
  LogTextSet set;
  set.separator = encode(texts::kSeparator);
  set.rule = encode(texts::kRule);
  set.title = encode(texts::kSummaryTitle);
  for (const char* event :
       {texts::kStarting, texts::kOpeningAssembly, texts::kAssemblyOpen, texts::kZooming,
        texts::kRotating, texts::kHidingSurfaces, texts::kRotating, texts::kFinished}) {
    set.events.push_back(encode(event));
  }
  set.openPrefix = encode(FormatPiece(texts::kOpenTime, 0));
  set.zoomPrefix = encode(FormatPiece(texts::kZoomTime, 0));
  set.datePrefix = encode(FormatPiece(texts::kTimestamp, 0));
  set.timeSplit = encode(FormatPiece(texts::kTimestamp, 3));
  set.rotation = series(texts::kRotationCount, texts::kRotationItem, texts::kRotationAverage);
  set.render = series(texts::kRenderCount, texts::kRenderItem, texts::kRenderAverage);
  return set;
}
const LogTextSet kUtf8Texts = MakeTextSet(AsUtf8);
const LogTextSet kCp1251Texts = MakeTextSet(AsCp1251);

// count integers as %d reads them (blanks, a sign, digits), each but the
// last followed by separator, and nothing after the last; the text ends at
// a NUL byte, as for sscanf.
bool Integers(const char* first, const char* last, char separator, int count, int* values) {
  last = std::find(first, last, '\0');
  for (int i = 0; i < count; ++i) {
    while (first != last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    if (first != last && *first == '+' && last - first > 1 && *(first + 1) != '-') ++first;
    const auto result = std::from_chars(first, last, values[i]);
    if (result.ec != std::errc()) return false;
    first = result.ptr;
    if (i + 1 < count) {
      if (first == last || *first != separator) return false;
      ++first;
    }
  }
  return first == last;
}

// The timestamp: day/month/year, then hour:minute:second:millisecond.
bool Timestamp(const std::string& line, const LogTextSet& set, LogTime* when) {
  const std::string& datePrefix = set.datePrefix;
  const std::string& timeSplit = set.timeSplit;
  const size_t split = line.find(timeSplit);
  if (!StartsWith(line, datePrefix) || split == std::string::npos || split < datePrefix.size()) {
    return false;
  }
  int date[3], time[4];
  if (!Integers(line.data() + datePrefix.size(), line.data() + split, kDateSeparator, 3, date) ||
      !Integers(line.data() + split + timeSplit.size(), line.data() + line.size(),
                kTimeSeparator, 4, time)) {
    return false;
  }
  const int day = date[0], month = date[1], year = date[2];
  const int hour = time[0], minute = time[1], second = time[2], ms = time[3];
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


// Where the reading of one run stands, and what it has read.
struct RunCursor {
  Stage stage = Stage::kOutside;
  RunRecord run;
  size_t nextEvent = 0;         // the index in the events of the event that comes next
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
  // A line as read: in UTF-8 (or ASCII), or else in Windows-1251.
  void Line(const std::string& text, bool cp1251, std::int64_t number, std::uint64_t length,
            size_t keptBytes);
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
  // The line being read in UTF-8, for a warning.
  std::string Utf8(const std::string& line) const {
    return m_cp1251 ? Cp1251ToUtf8(line.data(), line.size()) : line;
  }

  ParsedLog m_log;
  RunCursor m_open;                    // the run being read, unless its stage is kOutside
  std::int64_t m_line = 0;             // the line being read
  bool m_cp1251 = false;               // and its encoding, with the texts in it
  const LogTextSet* m_texts = &kUtf8Texts;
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
    const std::string utf8 = Utf8(line);
    Warn(m_line, "not a time of zero seconds or more, left out: " +
                     Quote(utf8, utf8.size(), utf8.size()));
  }
}

void CLogReader::MarkInterleaved() {
  const RunRecord cut = m_log.runs[m_cutIndex];
  const bool otherOpen = m_open.stage != Stage::kOutside;
  const std::int64_t otherLine = otherOpen ? m_open.run.firstLine : m_log.runs.back().firstLine;
  if ((cut.damage & kInterleaved) == 0) {
    Warn(m_line, "the records of the runs at lines " + std::to_string(cut.firstLine) + " and " +
                     std::to_string(otherLine) + " are mixed; both are left out");
  }
  m_log.runs.AddDamage(m_cutIndex, kInterleaved);
  if (otherOpen) {
    m_open.run.damage |= kInterleaved;
  } else {
    m_log.runs.AddDamage(m_log.runs.size() - 1, kInterleaved);
  }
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
  if (beforeSeries && !cursor.openSeen && Figure(line, m_texts->openPrefix, &value)) {
    cursor.openSeen = true;
    IsTime(value) ? void(cursor.run.openTime = value) : Refuse(cursor, line, open);
    return true;
  }
  if (beforeSeries && !cursor.zoomSeen && Figure(line, m_texts->zoomPrefix, &value)) {
    cursor.zoomSeen = true;
    IsTime(value) ? void(cursor.run.zoomTime = value) : Refuse(cursor, line, open);
    return true;
  }
  if (cursor.series >= 0) {
    const SeriesTexts& texts = m_texts->Of(cursor.series);
    if (Item(line, texts.item, cursor.items[cursor.series] + 1, &value)) {
      ++cursor.items[cursor.series];
      if (!IsTime(value)) {
        Refuse(cursor, line, open);
      } else if (open) {
        cursor.run.times.push_back(value);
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
    if (Count(line, m_texts->Of(next).countPrefix, m_texts->Of(next).countSuffix, &count)) {
      cursor.run.announced[next] = count;
      cursor.series = next;
      cursor.nextSeries = next + 1;
      return true;
    }
  }
  if (line == m_texts->rule && cursor.nextSeries == 3) {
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
      if (line == m_texts->rule) {
        cursor.stage = Stage::kHeading;
        cursor.headingLine = number;
        return true;
      }
      if (cursor.nextEvent < m_texts->events.size() && line == m_texts->events[cursor.nextEvent]) {
        ++cursor.nextEvent;
        if (m_timestamp && number - m_timestampLine <= kTimestampReach) cursor.run.end = m_timestamp;
        return true;
      }
      return false;
    case Stage::kHeading:
      if (number == cursor.headingLine + 1 && line == m_texts->title) return true;
      if (number == cursor.headingLine + 2 && line == m_texts->rule) {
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

void CLogReader::Line(const std::string& line, bool cp1251, std::int64_t number,
                      std::uint64_t length, size_t keptBytes) {
  m_line = number;
  m_cp1251 = cp1251;
  m_texts = cp1251 ? &kCp1251Texts : &kUtf8Texts;
  if (line == m_texts->events[0]) {
    StartRun(number);
    return;
  }
  LogTime when;
  if (Timestamp(line, *m_texts, &when)) {
    m_timestamp = when;
    m_timestampLine = number;
    return;
  }
  // Separators frame every record, and a run's first ones come before its
  // start: they fit anywhere.
  if (line.empty() || line == m_texts->separator) return;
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
  Warn(number, std::string(why) + ": " + Quote(Utf8(line), length, keptBytes));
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
      reader.Line(bytes, false, number, length, bytes.size());
    } else if (kalvor::IsValidUtf8(bytes)) {
      ++counted.utf8Lines;
      reader.Line(bytes, false, number, length, bytes.size());
    } else {
      ++counted.cp1251Lines;
      reader.Line(bytes, true, number, length, bytes.size());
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
