#include "report/log_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/cp1251.h"
#include "report/line_reader.h"

namespace {

const std::string kSeparator = "------------------------";
const std::string kRule = "========================";
const std::string kTitle = "===Итоги тестирования===";
// The events of a run in the order it writes them; the first starts it.
const std::string kEvents[] = {"Начинаем тест",
                               "Открываем сборку",
                               "Cборка открыта",
                               "Увеличим сборку",
                               "Вращаем сцену относительно оси OY",
                               "Удаляем невидимые поверхности",
                               "Вращаем сцену относительно оси OY",
                               "Тест завершен"};
const size_t kEventCount = sizeof kEvents / sizeof *kEvents;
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

// An item line: "<n>. " and the text, then a number; n must be the next one.
bool Item(const std::string& line, const std::string& text, size_t expected, double* value) {
  const size_t dot = line.find(". ");
  int number = 0;
  if (dot == std::string::npos || !ParseInt(line.substr(0, dot), &number) ||
      number != static_cast<int>(expected)) {
    return false;
  }
  return Figure(line.substr(dot + 2), text, value);
}

// "Запись : Дата:D/M/Y Время: h:m:s:ms"
bool Timestamp(const std::string& line, LocalTime* when) {
  const std::string date = "Запись : Дата:";
  const std::string time = " Время: ";
  const size_t split = line.find(time);
  if (!StartsWith(line, date) || split == std::string::npos) return false;
  int day, month, year, hour, minute, second, ms;
  char end;
  if (std::sscanf(line.substr(date.size(), split - date.size()).c_str(), "%d/%d/%d%c", &day, &month,
                  &year, &end) != 3 ||
      std::sscanf(line.substr(split + time.size()).c_str(), "%d:%d:%d:%d%c", &hour, &minute,
                  &second, &ms, &end) != 4) {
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

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = bytes[i];
    size_t extra = 0;
    unsigned min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, min = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    unsigned cp = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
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
  for (; i < text.size() && characters < kQuotedCharacters; ++characters) {
    size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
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
const SeriesTexts kRotationTexts = {"Вращаем ", " раз", "Вращение сборки: ",
                                    "Среднее время вращения "};
const SeriesTexts kRenderTexts = {"Закрашиваем сборку: ", " раз", "Рендеринг сборки: ",
                                  "Среднее время рендеринга "};

const SeriesTexts& TextsOf(int series) {
  return kAllLogSeries[series] == LogSeries::kRender ? kRenderTexts : kRotationTexts;
}

// One line of the log after the other; the runs and warnings build up in
// the ParsedLog.
class CLogReader {
 public:
  virtual ~CLogReader() {}
  void Line(const std::string& text, std::int64_t number, std::uint64_t length, size_t keptBytes);
  ParsedLog Finish();

 private:
  void StartRun(std::int64_t number);
  void EndRun();
  bool EventLine(const std::string& line);
  bool SummaryLine(const std::string& line);
  void Warn(std::int64_t line, std::string text);
  void Misfit(const std::string& why, const std::string& line, std::int64_t number,
              std::uint64_t length, size_t keptBytes);
  void Refuse(const std::string& line);

  ParsedLog m_log;
  Stage m_stage = Stage::kOutside;
  RunRecord m_run;
  std::int64_t m_line = 0;  // the line being read
  size_t m_nextEvent = 0;   // the index in kEvents of the event that comes next
  int m_series = -1;        // the series whose items come now, or -1
  int m_nextSeries = 0;     // the first series whose heading may still come
  size_t m_items[3] = {0, 0, 0};  // item lines read, refused ones included
  bool m_openSeen = false, m_zoomSeen = false;
  std::optional<LocalTime> m_timestamp;  // the last one read, and its line
  std::int64_t m_timestampLine = 0;
  std::int64_t m_headingLine = 0;  // the line of the heading's first rule
  // A run that the start of the open one (or of the last one, once it has
  // ended) cut short: a misfit line until the next start shows the two mixed.
  std::optional<size_t> m_cutRun;
};

void CLogReader::Warn(std::int64_t line, std::string text) {
  ++m_log.warningCount;
  if (m_log.warnings.size() < kKeptWarnings) m_log.warnings.push_back({line, std::move(text)});
}

void CLogReader::Misfit(const std::string& why, const std::string& line, std::int64_t number,
                        std::uint64_t length, size_t keptBytes) {
  Warn(number, why + ": " + Quote(line, length, keptBytes));
  if (!m_cutRun) return;
  m_log.runs[*m_cutRun].damage |= kInterleaved;
  if (m_stage != Stage::kOutside) {
    m_run.damage |= kInterleaved;
  } else {
    m_log.runs.back().damage |= kInterleaved;
  }
}

void CLogReader::Refuse(const std::string& line) {
  Warn(m_line, "not a time of zero seconds or more, left out: " + Quote(line, line.size(), line.size()));
  m_run.damage |= kRefusedFigure;
}

void CLogReader::StartRun(std::int64_t number) {
  m_cutRun.reset();
  if (m_stage != Stage::kOutside) {
    Warn(m_run.firstLine, "run ends before its summary");
    EndRun();
    m_cutRun = m_log.runs.size() - 1;
  }
  m_stage = Stage::kEvents;
  m_run.firstLine = number;
  if (m_timestamp && number - m_timestampLine <= kTimestampReach) m_run.start = m_timestamp;
  m_nextEvent = 1;
}

void CLogReader::EndRun() {
  if (m_run.complete) {
    if (!m_openSeen || !m_zoomSeen) m_run.damage |= kMissingFigure;
    for (int s = 0; s < 3; ++s) {
      if (!m_run.announced[s]) {
        m_run.damage |= kMissingFigure;
      } else if (m_items[s] != static_cast<size_t>(std::max(0, *m_run.announced[s]))) {
        m_run.damage |= kCountMismatch;
      }
    }
  }
  m_log.runs.push_back(m_run);
  m_stage = Stage::kOutside;
  m_run = RunRecord();
  m_series = -1;
  m_nextSeries = 0;
  for (size_t& items : m_items) items = 0;
  m_openSeen = m_zoomSeen = false;
}

// A line of the events; false when it does not fit there.
bool CLogReader::EventLine(const std::string& line) {
  if (m_nextEvent < kEventCount && line == kEvents[m_nextEvent]) {
    ++m_nextEvent;
    return true;
  }
  return false;
}

// One line of the summary; false when it does not fit where it stands. A
// damaged line is skipped and the lines after it still count.
bool CLogReader::SummaryLine(const std::string& line) {
  double value = 0.0;
  int count = 0;
  const bool beforeSeries = m_series < 0 && m_nextSeries == 0;
  if (beforeSeries && !m_openSeen && Figure(line, "Открытие сборки: ", &value)) {
    m_openSeen = true;
    IsTime(value) ? void(m_run.openTime = value) : Refuse(line);
    return true;
  }
  if (beforeSeries && !m_zoomSeen && Figure(line, "Увеличение сборки: ", &value)) {
    m_zoomSeen = true;
    IsTime(value) ? void(m_run.zoomTime = value) : Refuse(line);
    return true;
  }
  if (m_series >= 0) {
    const SeriesTexts& texts = TextsOf(m_series);
    if (Item(line, texts.item, m_items[m_series] + 1, &value)) {
      ++m_items[m_series];
      if (IsTime(value)) {
        m_log.times.push_back(value);
        ++m_run.size[m_series];
      } else {
        Refuse(line);
      }
      return true;
    }
    if (Figure(line, texts.average, &value)) {
      m_series = -1;
      return true;
    }
  }
  for (int next = m_nextSeries; next < 3; ++next) {
    if (Count(line, TextsOf(next).countPrefix, TextsOf(next).countSuffix, &count)) {
      m_run.announced[next] = count;
      m_run.first[next] = m_log.times.size();
      m_series = next;
      m_nextSeries = next + 1;
      return true;
    }
  }
  if (line == kRule && m_nextSeries == 3) {
    m_run.complete = true;
    EndRun();
    return true;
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
  LocalTime when;
  const bool framing = line.empty() || line == kSeparator;
  switch (m_stage) {
    case Stage::kOutside:
      if (Timestamp(line, &when)) {
        m_timestamp = when;
        m_timestampLine = number;
      } else if (!framing) {
        Misfit("not part of a run", line, number, length, keptBytes);
      }
      return;
    case Stage::kEvents:
      if (Timestamp(line, &when)) {
        m_timestamp = when;
        m_timestampLine = number;
      } else if (line == kRule) {
        m_stage = Stage::kHeading;
        m_headingLine = number;
      } else if (!framing && !EventLine(line)) {
        Misfit("not an event of the run where it stands", line, number, length, keptBytes);
      }
      return;
    case Stage::kHeading:
      if (number == m_headingLine + 1 && line == kTitle) return;
      if (number == m_headingLine + 2 && line == kRule) {
        m_stage = Stage::kSummary;
        return;
      }
      m_stage = Stage::kEvents;
      Misfit("not a whole heading of the summary", line, number, length, keptBytes);
      return;
    case Stage::kSummary:
      if (!SummaryLine(line)) Misfit("not a line of the summary", line, number, length, keptBytes);
      return;
  }
}

ParsedLog CLogReader::Finish() {
  if (m_stage != Stage::kOutside) {
    Warn(m_run.firstLine, "run ends before its summary");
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
    } else if (IsUtf8(bytes)) {
      ++counted.utf8Lines;
      reader.Line(bytes, number, length, bytes.size());
    } else {
      ++counted.cp1251Lines;
      reader.Line(Cp1251ToUtf8(bytes.data(), bytes.size()), number, length, bytes.size());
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
