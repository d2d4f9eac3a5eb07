#include "support/log_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <regex>

#include "support/cp1251_text.h"

namespace {

struct Expected {
  enum Kind { kText, kTimestamp, kFigure } kind;
  std::string text;  // the whole line, or the text before a figure
  double seconds;
};

double SpentSeconds(const std::string& line) {
  const size_t at = line.find("spent_us=");
  return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + 9) / 1e6;
}

bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

class CExpectation {
 public:
  void Text(const std::string& utf8) { m_lines.push_back({Expected::kText, ToCp1251(utf8), 0}); }
  void Event(const std::string& utf8) {
    m_lines.push_back({Expected::kTimestamp, "", 0});
    Text(utf8);
    Text("------------------------");
  }
  void Figure(const std::string& utf8, double seconds) {
    m_lines.push_back({Expected::kFigure, ToCp1251(utf8), seconds});
  }
  void Series(const char* countText, const char* itemText, const char* averageText, int count,
              const std::vector<double>& times) {
    char line[64];
    std::snprintf(line, sizeof line, countText, count);
    Text(line);
    for (size_t i = 0; i < times.size(); ++i) {
      Figure(std::to_string(i + 1) + itemText, times[i]);
    }
    const double sum = std::accumulate(times.begin(), times.end(), 0.0);
    Figure(averageText, count != 0 ? sum / count : 0.0);
  }
  virtual ~CExpectation() {}

  std::string Compare(const std::string& records) const;

 private:
  std::vector<Expected> m_lines;
};

std::string CExpectation::Compare(const std::string& records) const {
  if (!StartsWith(records, "\r\n")) return "the records do not start with CR LF";
  std::vector<std::string> lines;
  for (size_t from = 2;;) {
    const size_t next = records.find("\r\n", from);
    lines.push_back(records.substr(from, next == std::string::npos ? next : next - from));
    if (next == std::string::npos) break;
    from = next + 2;
  }
  const std::regex timestamp(
      ToCp1251("Запись : Дата:[1-9]\\d?/[1-9]\\d?/\\d{4} "
               "Время: (0|[1-9]\\d?):(0|[1-9]\\d?):(0|[1-9]\\d?):(0|[1-9]\\d{0,2})"));
  for (size_t i = 0; i < m_lines.size() || i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 2) + ": ";
    if (i >= lines.size()) return where + "missing: " + m_lines[i].text;
    if (i >= m_lines.size()) return where + "unexpected: " + lines[i];
    const Expected& expected = m_lines[i];
    const std::string& line = lines[i];
    switch (expected.kind) {
      case Expected::kText:
        if (line != expected.text)
          return where + "'" + line + "' instead of '" + expected.text + "'";
        break;
      case Expected::kTimestamp:
        if (!std::regex_match(line, timestamp)) return where + "not a timestamp: " + line;
        break;
      case Expected::kFigure: {
        if (!StartsWith(line, expected.text.c_str())) return where + "'" + line + "'";
        const std::string field = line.substr(expected.text.size());
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "%9.4f", std::atof(field.c_str()));
        if (field != formatted) return where + "figure not in %9.4f: '" + field + "'";
        if (std::fabs(std::atof(field.c_str()) - expected.seconds) > 0.0021) {
          return where + field + " s, but the host spent " + std::to_string(expected.seconds);
        }
        break;
      }
    }
  }
  return "";
}

}  // namespace

TracedTimes TimesFromTrace(const std::vector<std::string>& trace, int rotateEdge) {
  TracedTimes times;
  int rotations = 0;
  for (const std::string& line : trace) {
    if (StartsWith(line, "UF_PART_open ")) times.open = SpentSeconds(line);
    if (StartsWith(line, "UF_VIEW_zoom_view ")) times.zoom = SpentSeconds(line);
    if (StartsWith(line, "UF_VIEW_set_visualization ") ||
        StartsWith(line, "UF_DISP_regenerate_display ")) {
      times.render.push_back(SpentSeconds(line));
    }
    if (StartsWith(line, "UF_VIEW_rotate_view ")) {
      (rotations++ < rotateEdge ? times.edge : times.solid).push_back(SpentSeconds(line));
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
  for (const std::string& line : trace) names.push_back(line.substr(0, line.find(' ')));
  return names;
}
