/*
 * Checks the records of a run against the trace of its host calls. TimesFromTrace turns the calls'
 * start and end times into a bracket for each duration; CompareRunRecords lists the expected lines
 * in a CExpectation, whose Compare walks them beside the actual ones and returns the first
 * difference as text, or an empty string. Figures are held against brackets because the plug-in
 * and the host measure separately; averages are held against the figures printed before them.
 */
#include "support/log_check.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <regex>

#include "support/cp1251_text.h"

namespace kalvor {

namespace {

// One tick of the plug-in's counter, in seconds.
const double kTick = 0.001;
// Half the last digit of a printed figure ("%9.4f").
const double kPrintedRounding = 0.00005;

// One expected line, where kind decides which members count: text for all but kTimestamp, bracket
// for kFigure, count and figures for kAverage.
struct Expected {
  enum Kind { kText, kTimestamp, kFigure, kAverage } kind;
  std::string text;  // the whole line, or the text before a figure
  TimeBracket bracket = {};
  // An average: the count it divides by, over the figures just before it.
  int count = 0;
  // Kept apart from count, which is the divisor: a count of -5 without figures still has an
  // average line, of 0.0 / -5.
  size_t figures = 0;
};

// The value of key=N in a trace line; false without one.
bool Field(const std::string& line, const char* key, long long* value) {
  // The space before the key and the equals sign after it keep the key from matching part of a
  // longer one. The value begins two characters, these two, past the key's length.
  const size_t at = line.find(std::string(" ") + key + "=");
  if (at == std::string::npos) return false;
  *value = std::atoll(line.c_str() + at + std::strlen(key) + 2);
  return true;
}

// rfind from position 0 tries the start of the line and nothing further.
bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

class CExpectation {
 public:
  void Text(const std::string& utf8) { m_lines.push_back({Expected::kText, ToCp1251(utf8)}); }
  // An event takes three lines: the timestamp, whose figures are not known beforehand, its text
  // and a rule.
  void Event(const std::string& utf8) {
    m_lines.push_back({Expected::kTimestamp, ""});
    Text(utf8);
    Text("------------------------");
  }
  void Figure(const std::string& utf8, const TimeBracket& bracket) {
    m_lines.push_back({Expected::kFigure, ToCp1251(utf8), bracket});
  }
  // countText is a printf format with one %d. The number of item lines comes from the traced times
  // and not from count, so records that disagree with the trace fail at the first line that
  // differs.
  void Series(const char* countText, const char* itemText, const char* averageText, int count,
              const std::vector<TimeBracket>& times) {
    // Cyrillic letters take two bytes each in UTF-8: the longest heading in use, with an int of 11
    // characters, is 55 bytes and its terminator.
    char line[64];
    std::snprintf(line, sizeof line, countText, count);
    Text(line);
    for (size_t i = 0; i < times.size(); ++i) {
      Figure(std::to_string(i + 1) + itemText, times[i]);
    }
    m_lines.push_back({Expected::kAverage, ToCp1251(averageText), {}, count, times.size()});
  }

  std::string Compare(const std::string& records) const;

 private:
  std::vector<Expected> m_lines;
};

// The "%9.4f" figure at the end of line after text; false when it is not one.
bool PrintedFigure(const std::string& line, const std::string& text, double* value) {
  // Printing the parsed value again must give the same field, which checks width and decimals at
  // once: "   1.4220" passes, "1.4220" and "    1.422" do not.
  if (!StartsWith(line, text.c_str())) return false;
  const std::string field = line.substr(text.size());
  *value = std::atof(field.c_str());
  char formatted[64];
  std::snprintf(formatted, sizeof formatted, "%9.4f", *value);
  return field == formatted;
}

std::string CExpectation::Compare(const std::string& records) const {
  if (!StartsWith(records, "\r\n")) return "the records do not start with CR LF";
  std::vector<std::string> lines;
  // CR LF comes before each record, not after it, so the split starts behind the first one. A CR
  // LF at the very end would yield one more, empty line.
  for (size_t from = 2;;) {
    const size_t next = records.find("\r\n", from);
    lines.push_back(records.substr(from, next == std::string::npos ? next : next - from));
    if (next == std::string::npos) break;
    from = next + 2;
  }
  // Numbers must have no leading zeros: "9:5:0:7" matches, "09:05:00:007" does not. The form is
  // checked, not the range. The pattern is encoded like the lines it is matched with.
  const std::regex timestamp(
      ToCp1251("Запись : Дата:[1-9]\\d?/[1-9]\\d?/\\d{4} "
               "Время: (0|[1-9]\\d?):(0|[1-9]\\d?):(0|[1-9]\\d?):(0|[1-9]\\d{0,2})"));
  std::vector<double> figures;
  // Runs to the longer of the two lists, so that both missing and surplus lines are reported.
  for (size_t i = 0; i < m_lines.size() || i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 2) + ": ";
    if (i >= lines.size()) return where + "missing: " + m_lines[i].text;
    if (i >= m_lines.size()) return where + "unexpected: " + lines[i];
    const Expected& expected = m_lines[i];
    const std::string& line = lines[i];
    double value = 0;
    switch (expected.kind) {
      case Expected::kText:
        if (line != expected.text)
          return where + "'" + line + "' instead of '" + expected.text + "'";
        break;
      case Expected::kTimestamp:
        if (!std::regex_match(line, timestamp)) return where + "not a timestamp: " + line;
        break;
      case Expected::kFigure:
        if (!PrintedFigure(line, expected.text, &value)) return where + "'" + line + "'";
        if (value < expected.bracket.low || value > expected.bracket.high) {
          return where + std::to_string(value) + " s, but the host measured " +
                 std::to_string(expected.bracket.low) + " to " +
                 std::to_string(expected.bracket.high);
        }
        figures.push_back(value);
        break;
      case Expected::kAverage: {
        if (!PrintedFigure(line, expected.text, &value)) return where + "'" + line + "'";
        // Series puts the average right behind its items, so the last figures belong to it;
        // earlier ones, such as the opening time, stay out. 1.4220 and 1.3910 with a count of 2
        // give 1.4065.
        const double sum = std::accumulate(figures.end() - expected.figures, figures.end(), 0.0);
        const double mean = expected.count != 0 ? sum / expected.count : 0.0;
        if (std::fabs(value - mean) > kPrintedRounding) {
          return where + std::to_string(value) + " s, but its figures give " + std::to_string(mean);
        }
        break;
      }
    }
  }
  return "";
}

// A host call of the trace and when it ran, in nanoseconds of the host's clock.
struct TracedCall {
  std::string line;
  long long startNs;
  long long endNs;
};

}  // namespace

TracedTimes TimesFromTrace(const std::vector<std::string>& trace, int rotateEdge) {
  std::vector<TracedCall> calls;
  for (const std::string& line : trace) {
    TracedCall call = {line, 0, 0};
    // A line without both times is dropped, so the neighbours used below are the nearest timed
    // calls.
    if (Field(line, "start_ns", &call.startNs) && Field(line, "end_ns", &call.endNs)) {
      calls.push_back(call);
    }
  }
  TracedTimes times;
  int rotations = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const TracedCall& call = calls[i];
    TimeBracket bracket;
    // The measured span contains the call and lies between the neighbouring calls, give or take a
    // tick. A call from 5 to 35 ms, with the previous one ending at 4 and the next starting at 37,
    // gives 0.029 to 0.034 s.
    bracket.low = (call.endNs - call.startNs) / 1e9 - kTick;
    // The first and the last call lack a neighbour and get no upper bound; LLONG_MIN is then never
    // subtracted.
    const long long before = i > 0 ? calls[i - 1].endNs : LLONG_MIN;
    bracket.high =
        i > 0 && i + 1 < calls.size() ? (calls[i + 1].startNs - before) / 1e9 + kTick : HUGE_VAL;
    const std::string& line = call.line;
    // The space after the name keeps out functions whose longer names begin the same way. Should
    // the call occur twice, the last one counts.
    if (StartsWith(line, "UF_PART_open ")) times.open = bracket;
    if (StartsWith(line, "UF_VIEW_zoom_view ")) times.zoom = bracket;
    if (StartsWith(line, "UF_VIEW_set_visualization ") ||
        StartsWith(line, "UF_DISP_regenerate_display ")) {
      times.render.push_back(bracket);
    }
    // Both rotation series use the same call, so they are told apart by order: with rotateEdge 2,
    // the first two go to edge and the rest to solid.
    if (StartsWith(line, "UF_VIEW_rotate_view ")) {
      (rotations++ < rotateEdge ? times.edge : times.solid).push_back(bracket);
    }
  }
  return times;
}

std::string CompareRunRecords(const std::string& records, const RunCounts& counts,
                              const TracedTimes& times) {
  CExpectation run;
  run.Text("------------------------");
  run.Text("------------------------");
  run.Event("Начинаем тест");
  run.Event("Открываем сборку");
  run.Event("Cборка открыта");
  run.Event("Увеличим сборку");
  run.Event("Вращаем сцену относительно оси OY");
  run.Event("Удаляем невидимые поверхности");
  run.Event("Вращаем сцену относительно оси OY");
  run.Event("Тест завершен");
  run.Text("========================");
  run.Text("===Итоги тестирования===");
  run.Text("========================");
  // The text ends with the one space before the nine-column figure; further spaces in the record
  // are the figure's padding.
  run.Figure("Открытие сборки: ", times.open);
  run.Figure("Увеличение сборки: ", times.zoom);
  run.Series("Вращаем %d раз", ". Вращение сборки: ", "Среднее время вращения ", counts.RotateEdge,
             times.edge);
  run.Series("Закрашиваем сборку: %d раз", ". Рендеринг сборки: ", "Среднее время рендеринга ",
             counts.Render, times.render);
  run.Series("Вращаем %d раз", ". Вращение сборки: ", "Среднее время вращения ", counts.RotateSolid,
             times.solid);
  run.Text("========================");
  return run.Compare(records);
}

std::vector<std::string> CallNames(const std::vector<std::string>& trace) {
  std::vector<std::string> names;
  // A line without a space is taken whole, as find then gives npos.
  for (const std::string& line : trace) names.push_back(line.substr(0, line.find(' ')));
  return names;
}

std::string WithoutTimes(const std::string& line) {
  // Cuts the field and all that follows it; a line without the field comes back unchanged.
  return line.substr(0, line.find(" spent_us="));
}

}  // namespace kalvor
