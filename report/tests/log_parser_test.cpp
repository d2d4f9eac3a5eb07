/*
 * Feeds built log text to ParseLog and checks the runs, times, start stamps, damage flags and
 * warnings that come back. The tests take the lines of an example run, insert, cut or overwrite
 * some of them, and turn the list into bytes with LogBytes. The bytes have one line ahead of the
 * list, so lines[i] is line i + 2 of the log, and the line numbers expected below count from that.
 * TimesOf pulls one series out of a run for comparison with literal values.
 */
#include "report/input/log_parser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/model/report_data.h"
#include "sample_logs.h"
#include "support/cp1251_text.h"

using namespace kalvor;

namespace {

// Copies the view into a vector, which gtest can compare with a literal list and print when they
// differ.
std::vector<double> TimesOf(const RunRecord& run, Series series) {
  const TimesView times = Times(run, series);
  return std::vector<double>(times.begin(), times.end());
}

TEST(LogParserTest, ExampleLogGivesExactlyItsFigures) {
  const ParsedLog log = ParseLog(LogBytes(ExampleRunLines()));
  EXPECT_TRUE(log.warnings.empty());
  ASSERT_EQ(log.runs.size(), 1u);
  const RunRecord& run = log.runs[0];
  EXPECT_TRUE(run.complete);
  EXPECT_EQ(run.damage, 0u);
  // The run counts from the fourth line of the example: index 3, plus the offset of 2.
  EXPECT_EQ(run.firstLine, 5);
  ASSERT_TRUE(run.start.has_value());
  EXPECT_EQ(Iso8601(*run.start), "2011-06-09T14:30:35.120");
  EXPECT_EQ(run.openTime, 2.313);
  EXPECT_EQ(run.zoomTime, 0.031);
  // The announced counts, 2, 1 and 1, add up to the four times read below, which is why no count
  // mismatch is flagged in damage.
  EXPECT_EQ(run.announced[0], 2);
  EXPECT_EQ(run.announced[1], 1);
  EXPECT_EQ(run.announced[2], 1);
  EXPECT_EQ(TimesOf(run, Series::kRotateEdges), (std::vector<double>{1.422, 1.391}));
  EXPECT_EQ(TimesOf(run, Series::kModeSwitch), (std::vector<double>{0.25}));
  EXPECT_TRUE(TimesOf(run, Series::kRegenerations).empty());
  EXPECT_EQ(TimesOf(run, Series::kRotateShaded), (std::vector<double>{2.156}));
}

TEST(LogParserTest, SeveralRunsWithAnIncompleteOneAndJunkBetween) {
  std::vector<std::string> lines = {"what the file held before"};
  // The date is day first: "1/2/2020" is expected back as 2020-02-01.
  const std::vector<std::string> first = ExampleRunLines("1/2/2020");
  lines.insert(lines.end(), first.begin(), first.end());
  lines.push_back("a damaged line");  // line 45
  // A host killed in the middle of the summary.
  const std::vector<std::string> second = ExampleRunLines("2/2/2020");
  // Keeps 33 lines of the run, enough for the open time and the first of the two edge rotations.
  // What was read before the cut must survive, with the run marked incomplete.
  lines.insert(lines.end(), second.begin(), second.begin() + 33);
  const std::vector<std::string> third = ExampleRunLines("3/2/2020");
  lines.insert(lines.end(), third.begin(), third.end());
  // A broken figure inside the last run's summary is skipped, the rest kept.
  lines[lines.size() - 6] = "1. Рендеринг сборки:    0,2500";

  const ParsedLog log = ParseLog(LogBytes(lines));
  ASSERT_EQ(log.runs.size(), 3u);
  EXPECT_TRUE(log.runs[0].complete);
  EXPECT_EQ(log.runs[0].damage, 0u);
  EXPECT_EQ(Readable(*log.runs[0].start), "2020-02-01 14:30:35.120");
  EXPECT_FALSE(log.runs[1].complete);
  EXPECT_EQ(Readable(*log.runs[1].start), "2020-02-02 14:30:35.120");
  EXPECT_EQ(log.runs[1].openTime, 2.313);
  EXPECT_EQ(TimesOf(log.runs[1], Series::kRotateEdges), (std::vector<double>{1.422}));
  EXPECT_TRUE(TimesOf(log.runs[1], Series::kModeSwitch).empty());
  EXPECT_TRUE(log.runs[2].complete);
  // The render item lost to the broken line no longer matches its count.
  EXPECT_EQ(log.runs[2].damage, unsigned(kCountMismatch));
  EXPECT_TRUE(TimesOf(log.runs[2], Series::kModeSwitch).empty());
  EXPECT_EQ(TimesOf(log.runs[2], Series::kRotateShaded), (std::vector<double>{2.156}));

  std::vector<std::int64_t> warned;
  for (const Warning& warning : log.warnings) warned.push_back(warning.line);
  // The list index plus 2 gives the log line, as for the other numbers expected here.
  const int brokenLine = static_cast<int>(lines.size()) - 6 + 2;
  EXPECT_EQ(warned, (std::vector<std::int64_t>{2, 45, 49, brokenLine}));
  EXPECT_NE(log.warnings[0].text.find("what the file held before"), std::string::npos);
}

TEST(LogParserTest, ARunStartsAtATimestampUpToThreeLinesBeforeIt) {
  // Lines between the start event's timestamp and the event itself.
  struct Case {
    int between;
    bool start;
  } cases[] = {{0, true}, {2, true}, {3, false}};
  // With two lines between, the timestamp is the third line before the event and still counts;
  // with three it is the fourth and the run has no start. The run itself is found either way.
  for (const Case& c : cases) {
    std::vector<std::string> lines = ExampleRunLines();
    const auto event = std::find(lines.begin(), lines.end(), "Начинаем тест");
    // Inserting right before the event pushes the example's own timestamp away from it by that
    // many lines.
    lines.insert(event, static_cast<std::size_t>(c.between), "a line of something else");
    const ParsedLog log = ParseLog(LogBytes(lines));
    ASSERT_EQ(log.runs.size(), 1u) << c.between;
    EXPECT_EQ(log.runs[0].start.has_value(), c.start) << c.between << " lines between";
  }
}

TEST(LogParserTest, TimestampsReadAsTheirFormatReadsThem) {
  // A timestamp put just before the start event, and the start it gives;
  // one not read leaves the run the start of the example's own timestamp.
  const std::string own = Iso8601(*ParseLog(LogBytes(ExampleRunLines())).runs[0].start);
  // The accepted forms are those of scanf's %d: blanks and a plus sign may come before a number,
  // but a blank after a number does not match the separator. The second case gives 07:05:03.009,
  // so the last number counts milliseconds and is not a decimal fraction.
  struct Case {
    const char* date;
    const char* time;
    const char* start;  // nullptr: not read
  } cases[] = {
      {"9/6/2011", "14:30:35:120", "2011-06-09T14:30:35.120"},
      {" 09/ 06/+2011", "\t7: 5:+3:9", "2011-06-09T07:05:03.009"},
      {"9/6/2011", "14:30:35:120 ", nullptr},   // text after the last number
      {"9/6/2011", "14:30:35", nullptr},         // a number missing
      {"9 /6/2011", "14:30:35:120", nullptr},    // a blank before a separator
      {"9/6/2011", "14:30:35:1000", nullptr},    // out of range
      {"9/6/2011", "14:30:-1:120", nullptr},
      {"9/6/2011", "14:30:+-1:120", nullptr},
      {"9/6/2011", "99999999999:30:35:120", nullptr},  // beyond an int
  };
  for (const Case& c : cases) {
    const std::string stamp = std::string("Запись : Дата:") + c.date + " Время: " + c.time;
    std::vector<std::string> lines = ExampleRunLines();
    const auto event = std::find(lines.begin(), lines.end(), "Начинаем тест");
    // The stamp lands between the example's own timestamp and the event. If it reads, it is the
    // nearer one and wins; if not, the own one is two lines before the event, still within reach.
    lines.insert(event, stamp);
    const ParsedLog log = ParseLog(LogBytes(lines));
    ASSERT_EQ(log.runs.size(), 1u) << stamp;
    ASSERT_TRUE(log.runs[0].start.has_value()) << stamp;
    EXPECT_EQ(Iso8601(*log.runs[0].start), c.start ? c.start : own) << stamp;
  }
}

TEST(LogParserTest, InputThatIsNoLogGivesNoRuns) {
  // The explicit length keeps the zero byte in the third input, which a plain literal would lose.
  // The last input has an end event with no start event, and that opens no run.
  for (const std::string& bytes : {std::string(), std::string("\r\n"), std::string("\xff\xfe\0", 3),
                                   ToCp1251("\r\n------------------------\r\nТест завершен")}) {
    const ParsedLog log = ParseLog(bytes);
    EXPECT_TRUE(log.runs.empty());
  }
  // A start event alone is a run that ended at once.
  const ParsedLog started = ParseLog(ToCp1251("\r\n------------------------\r\nНачинаем тест"));
  ASSERT_EQ(started.runs.size(), 1u);
  EXPECT_FALSE(started.runs[0].complete);
}

}  // namespace
