#include "report/text_report.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Columns of text, right-aligned except the first two; widths fit the
// widest cell. Width counts characters, not bytes.
class CTable {
 public:
  virtual ~CTable() {}
  void Add(std::vector<std::string> row) { m_rows.push_back(std::move(row)); }
  std::string Render() const;

 private:
  static size_t Width(const std::string& text) {
    size_t width = 0;
    for (unsigned char c : text) width += (c & 0xC0) != 0x80 ? 1 : 0;
    return width;
  }
  std::vector<std::vector<std::string>> m_rows;
};

std::string CTable::Render() const {
  std::vector<size_t> widths;
  for (const auto& row : m_rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  std::string out;
  for (const auto& row : m_rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string pad(widths[c] - Width(row[c]), ' ');
      line += c < 2 ? row[c] + pad : pad + row[c];
      if (c + 1 < row.size()) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string Seconds(const std::optional<double>& value) {
  return value ? fmt::format("{:.4f}", *value) : "-";
}

std::string Ratio(const std::optional<double>& value) {
  return value ? fmt::format("{:.3f}", *value) : "-";
}

// Column prefixes of the three series.
const char* kSeriesKeys[] = {"O", "Z", "E", "M", "R", "S"};
const char kLegend[] =
    "E: rotations of the edges, R: render measurements, S: rotations of the shaded model;\n"
    "n measurements, then the first, mean, median, min, max and standard deviation, in s.\n\n";

void AddHeadings(CTable* table) {
  std::vector<std::string> names = {"label", "start", "state"};
  for (const char* key : kSeriesKeys) {
    for (const char* figure : {".n", ".first", ".mean", ".median", ".min", ".max", ".sd"}) {
      names.push_back(std::string(key) + figure);
    }
  }
  table->Add(names);
}

std::vector<std::string> FigureCells(const RowFigures& figures) {
  std::vector<std::string> cells;
  for (const SeriesStatistics& series : figures.series) {
    cells.push_back(std::to_string(series.count));
    for (const auto& value : SeriesColumns(series)) cells.push_back(Seconds(value));
  }
  return cells;
}

std::vector<std::string> Row(std::vector<std::string> lead, const std::vector<std::string>& rest) {
  lead.insert(lead.end(), rest.begin(), rest.end());
  return lead;
}

}  // namespace

std::string TextReport(const std::vector<LabelledLog>& logs) {
  CTable runs;
  AddHeadings(&runs);
  for (const LabelledLog& log : logs) {
    for (const RunRecord& run : log.log.runs) {
      runs.Add(Row({log.label, run.start ? Readable(*run.start) : "-",
                    run.complete ? "complete" : "incomplete"},
                   FigureCells(FiguresOfRun(log.log, run))));
    }
    if (log.log.runs.empty()) runs.Add({log.label, "(no runs)"});
  }
  std::string out = kLegend + runs.Render();
  if (logs.size() < 2) return out;

  CTable comparison;
  AddHeadings(&comparison);
  const RowFigures base = FiguresOfLabel(logs.front());
  for (const LabelledLog& log : logs) {
    comparison.Add(Row({log.label, fmt::format("{} complete runs", ComparedRuns(log)), "pooled"},
                       FigureCells(FiguresOfLabel(log))));
  }
  for (size_t i = 1; i < logs.size(); ++i) {
    const RatioFigures ratios = Ratios(FiguresOfLabel(logs[i]), base);
    std::vector<std::string> cells;
    for (const auto& series : ratios.series) {
      cells.push_back("");
      for (const auto& value : series) cells.push_back(Ratio(value));
    }
    comparison.Add(Row({logs[i].label, "/ " + logs.front().label, "ratio"}, cells));
  }
  return out + "\nComparison of the complete runs; ratios to " + logs.front().label + ":\n" +
         comparison.Render();
}
