// What a Kalvor.log says: its runs, each with its events and results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kalvor {

// The three series of a run's summary, as the log announces them.
enum class LogSeries { kRotateEdges, kRender, kRotateShaded };
const LogSeries kAllLogSeries[] = {LogSeries::kRotateEdges, LogSeries::kRender,
                                   LogSeries::kRotateShaded};
const char* LogSeriesName(LogSeries series);  // "rotate_edges", "render", "rotate_shaded"

// The operations the report measures and compares. The log's render series
// holds two of them: its first measurement switches the display mode, the
// others regenerate the display.
enum class Series { kOpen, kZoom, kRotateEdges, kModeSwitch, kRegenerations, kRotateShaded };
const int kSeriesCount = 6;
const Series kAllSeries[kSeriesCount] = {Series::kOpen,          Series::kZoom,
                                         Series::kRotateEdges,   Series::kModeSwitch,
                                         Series::kRegenerations, Series::kRotateShaded};
// Names for CSV and JSON: "open", "zoom", "rotate_edges", "display_mode_switch",
// "regenerations", "rotate_shaded".
const char* SeriesKey(Series series);
// Whether a run measures the operation several times (so that its first
// measurement is a warm-up), rather than once.
bool IsRepeated(Series series);

// A timestamp of the log: the local time of the machine that wrote it. The
// log does not record the zone.
struct LogTime {
  std::int16_t year = 0;
  std::int8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int16_t millisecond = 0;
};
std::string Iso8601(const LogTime& time);   // "2011-06-09T14:30:35.120", no zone
std::string Readable(const LogTime& time);  // "2011-06-09 14:30:35.120"
// A time as one number that orders and compares as the time does.
std::int64_t TimeKey(const LogTime& time);

// Why a run cannot be compared; flags of RunRecord::damage.
enum Damage : unsigned {
  kCountMismatch = 1u,  // a series holds more or fewer items than its count announces
  kMissingFigure = 2u,  // the summary lacks its open or zoom time, or a series' count
  kRefusedFigure = 4u,  // a figure was not a finite number of seconds at or above zero
  kInterleaved = 8u,    // its records are mixed with another run's
  kFailedRun = 16u,     // its run record lists failed host calls or bytes the log lost
};

struct RunRecord {
  std::int64_t firstLine = 0;    // 1-based line of its start event
  std::optional<LogTime> start;  // from the timestamp of its start event
  std::optional<LogTime> end;    // from the timestamp of its last event
  bool complete = false;         // the summary was there to its closing rule
  unsigned damage = 0;           // Damage flags; 0 for a sound run
  std::optional<double> openTime;
  std::optional<double> zoomTime;
  std::optional<int> announced[3];  // the counts the summary announces, by LogSeries
  // The run's measurements of each LogSeries: times[First(s), First(s) + size[s]),
  // the series one after the other.
  std::vector<double> times;
  std::size_t size[3] = {0, 0, 0};
  std::size_t First(int series) const {
    std::size_t at = 0;
    for (int s = 0; s < series; ++s) at += size[s];
    return at;
  }
};

struct Warning {
  std::int64_t line;  // 1-based
  std::string text;   // quotes at most 80 characters of the line
};

// A log's runs, each kept in a few bytes: a figure as whole steps of
// 0.1 ms where it is exactly that (as the plug-in writes them), any other
// as its double, so that a million runs take tens of megabytes and every
// figure reads back as it was read. Runs are read back by value.
class CRunList {
 public:
  std::size_t size() const { return m_offsets.size(); }
  bool empty() const { return m_offsets.empty(); }
  RunRecord operator[](std::size_t i) const;
  RunRecord back() const { return (*this)[size() - 1]; }
  // Run i into run, reusing its storage.
  void Read(std::size_t i, RunRecord* run) const;
  void push_back(const RunRecord& run);
  // Adds Damage flags to run i.
  void AddDamage(std::size_t i, unsigned damage);

  // The runs in order, each read once into the iterator's own record.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = RunRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const RunRecord*;
    using reference = const RunRecord&;
    Iterator(const CRunList* list, std::size_t at);
    const RunRecord& operator*() const { return m_run; }
    const RunRecord* operator->() const { return &m_run; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return m_at == other.m_at; }
    bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

   private:
    const CRunList* m_list;
    std::size_t m_at;
    RunRecord m_run;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  // Blocks of bytes, each filled within the capacity it was given, so that
  // the list grows without copying what it holds; a run's bytes lie in one.
  std::vector<std::vector<unsigned char>> m_blocks;
  // Each run's block and its first byte there: block << 32 | byte.
  std::vector<std::uint64_t> m_offsets;
  std::vector<unsigned char> m_scratch;  // the run being written
};

struct ParsedLog {
  CRunList runs;
  std::vector<Warning> warnings;  // the first kKeptWarnings
  std::int64_t warningCount = 0;  // all of them
  std::int64_t utf8Lines = 0;     // lines with letters beyond ASCII, read as UTF-8
  std::int64_t cp1251Lines = 0;   // the same, read as Windows-1251
};
const std::size_t kKeptWarnings = 1000;

}  // namespace kalvor
