#include "report/log_parser.h"

#include <charconv>
#include <cstdio>

#include "platform/cp1251.h"

namespace {

const std::string kSeparator = "------------------------";
const std::string kRule = "========================";
const std::string kTitle = "===Итоги тестирования===";
const std::string kStart = "Начинаем тест";
const std::string kEvents[] = {"Начинаем тест",
                               "Открываем сборку",
                               "Cборка открыта",
                               "Увеличим сборку",
                               "Вращаем сцену относительно оси OY",
                               "Удаляем невидимые поверхности",
                               "Тест завершен"};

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

// "Запись : Дата:D/M/Y Время: h:m:s:ms" as "YYYY-MM-DD hh:mm:ss.mmm".
bool Timestamp(const std::string& line, std::string* when) {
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
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour,
                minute, second, ms);
  *when = text;
  return true;
}

std::vector<std::string> Lines(const std::string& bytes) {
  // Records are CR LF and a line; a lone CR or LF also ends a line.
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(Cp1251ToUtf8(line.data(), line.size()));
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  lines.push_back(Cp1251ToUtf8(line.data(), line.size()));
  return lines;
}

// Where the reader stands in a run.
enum class Stage {
  kOutside,  // between runs
  kEvents,   // separators, timestamps and events
  kSummary,  // after the summary's heading: open, zoom, then the series
};

struct SeriesTexts {
  std::string countPrefix, countSuffix, item, average;
};
const SeriesTexts kRotationTexts = {"Вращаем ", " раз",
                                    "Вращение сборки: ", "Среднее время вращения "};
const SeriesTexts kRenderTexts = {"Закрашиваем сборку: ", " раз",
                                  "Рендеринг сборки: ", "Среднее время рендеринга "};

const SeriesTexts& TextsOf(SeriesKind kind) {
  return kind == SeriesKind::kRender ? kRenderTexts : kRotationTexts;
}

class CReader {
 public:
  explicit CReader(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
  virtual ~CReader() {}
  ParsedLog Read();

 private:
  bool RunStartsAt(size_t i) const;
  bool SummaryLine(const std::string& line);
  void Skip(size_t i, const char* why);
  void EndRun();

  std::vector<std::string> m_lines;
  ParsedLog m_log;
  Stage m_stage = Stage::kOutside;
  RunRecord m_run;
  int m_series = -1;     // the series whose items come now, or -1
  int m_nextSeries = 0;  // the first series whose heading may still come
};

bool CReader::RunStartsAt(size_t i) const {
  std::string when;
  return i + 3 < m_lines.size() && m_lines[i] == kSeparator && m_lines[i + 1] == kSeparator &&
         Timestamp(m_lines[i + 2], &when) && m_lines[i + 3] == kStart;
}

void CReader::Skip(size_t i, const char* why) {
  m_log.warnings.push_back({static_cast<int>(i + 1), std::string(why) + ": " + m_lines[i]});
}

void CReader::EndRun() {
  if (m_stage != Stage::kOutside) m_log.runs.push_back(m_run);
  m_stage = Stage::kOutside;
  m_run = RunRecord();
  m_series = -1;
  m_nextSeries = 0;
}

// One line of the summary; false when it does not fit where it stands. A
// damaged line is skipped and the lines after it still count.
bool CReader::SummaryLine(const std::string& line) {
  double value = 0.0;
  int count = 0;
  const bool beforeSeries = m_series < 0 && m_nextSeries == 0;
  if (beforeSeries && !m_run.openTime && Figure(line, "Открытие сборки: ", &value)) {
    m_run.openTime = value;
    return true;
  }
  if (beforeSeries && !m_run.zoomTime && Figure(line, "Увеличение сборки: ", &value)) {
    m_run.zoomTime = value;
    return true;
  }
  if (m_series >= 0) {
    SeriesResult& series = m_run.series[m_series];
    const SeriesTexts& texts = TextsOf(kAllSeries[m_series]);
    if (Item(line, texts.item, series.times.size() + 1, &value)) {
      series.times.push_back(value);
      return true;
    }
    if (Figure(line, texts.average, &value)) {
      m_series = -1;
      return true;
    }
  }
  for (int next = m_nextSeries; next < 3; ++next) {
    const SeriesTexts& texts = TextsOf(kAllSeries[next]);
    if (Count(line, texts.countPrefix, texts.countSuffix, &count)) {
      m_run.series[next].count = count;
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

ParsedLog CReader::Read() {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const std::string& line = m_lines[i];
    if (RunStartsAt(i)) {
      if (m_stage != Stage::kOutside) {
        m_log.warnings.push_back({m_run.firstLine, "run ends before its summary"});
      }
      EndRun();
      m_stage = Stage::kEvents;
      m_run.firstLine = static_cast<int>(i + 1);
      Timestamp(m_lines[i + 2], &m_run.startTime);
      i += 3;
      continue;
    }
    if (line.empty() && m_stage != Stage::kSummary) continue;
    switch (m_stage) {
      case Stage::kOutside:
        Skip(i, "not part of a run");
        break;
      case Stage::kEvents: {
        std::string when;
        bool known = line == kSeparator || Timestamp(line, &when);
        for (const std::string& event : kEvents) known = known || line == event;
        if (line == kRule && i + 2 < m_lines.size() && m_lines[i + 1] == kTitle &&
            m_lines[i + 2] == kRule) {
          m_stage = Stage::kSummary;
          i += 2;
        } else if (!known) {
          Skip(i, "not an event of the run");
        }
        break;
      }
      case Stage::kSummary:
        if (!SummaryLine(line)) Skip(i, "not a line of the summary");
        break;
    }
  }
  if (m_stage != Stage::kOutside) {
    m_log.warnings.push_back({m_run.firstLine, "run ends before its summary"});
    EndRun();
  }
  return m_log;
}

}  // namespace

ParsedLog ParseLog(const std::string& bytes) { return CReader(Lines(bytes)).Read(); }
