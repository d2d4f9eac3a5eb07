// `changes` through the program, against SQLite and a private PostgreSQL:
// a generated year of 20 machines with two driver updates, a card swap and
// one slowdown that no change explains gives exactly those events, each
// once and the right way round; a fleet without changes gives none.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fleet_test_support.h"
#include "support/temp_dir.h"

namespace kalvor::fleet {
namespace {
using nlohmann::json;

json ChangesOf(const std::string& store) {
  const CommandResult result = RunFleet({"changes", "--store", store, "--json", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return json::parse(result.out, nullptr, false);
}

class ChangesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string why;
    m_store = NewStore(GetParam(), &why);
    if (m_store.empty()) GTEST_SKIP() << why;
  }
  void Add(const std::vector<std::string>& synthesis) {
    Synthesize("fleet", synthesis);
    const CommandResult added = RunFleet({"add", "--store", m_store, "fleet"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
  CTempDir m_dir;
  std::string m_store;
};

TEST_P(ChangesTest, EachChangeOnceTheRightWayRound) {
  // Drivers on days 122 and 244 (5 % slower, then 8 % faster), machine 0's
  // card swapped on day 182 (20 % faster), machine 7 15 % slower from day
  // 300 with nothing changed.
  Add({"--machines", "20", "--runs", "365", "--slow-machine", "7", "--slow-day", "300"});
  const json changes = ChangesOf(m_store);
  ASSERT_EQ(changes["schema_version"], 1);

  struct Seen {
    int machines = 0;
    std::string verdict;
  };
  std::map<std::string, Seen> overall;  // known events by field, from, to
  std::set<std::string> stepSeries;
  std::string stepWhen;
  for (const json& event : changes["events"]) {
    if (event["kind"] == "unannounced") {
      EXPECT_EQ(event["machine"]["name"], "WS-00008");
      EXPECT_EQ(event["verdict"], "slower");
      EXPECT_GT(event["ratio"].get<double>(), 1.05);
      EXPECT_TRUE(stepWhen.empty() || stepWhen == event["when"]) << event["when"];
      stepWhen = event["when"];
      EXPECT_TRUE(stepSeries.insert(event["series"].get<std::string>()).second);
      continue;
    }
    ASSERT_EQ(event["kind"], "known");
    if (event["series"] != "overall") continue;
    const std::string key = event["field"].get<std::string>() + " " +
                            event["to"].get<std::string>() + " " +
                            (event["adapter"].is_null() ? "" : event["adapter"].get<std::string>());
    EXPECT_EQ(overall.count(key), 0u) << key;
    overall[key] = {event["machines"].get<int>(), event["verdict"].get<std::string>()};
  }
  EXPECT_EQ(stepWhen.substr(0, 10), "2024-10-27");  // day 300
  EXPECT_FALSE(stepSeries.empty());

  std::map<std::string, std::string> verdicts;
  std::map<std::string, int> machines;
  for (const auto& [key, seen] : overall) {
    verdicts[key] = seen.verdict;
    machines[key] = seen.machines;
  }
  const std::map<std::string, std::string> expected = {
      {"driver 31.0.15.3742 NVIDIA RTX A2000", "slower"},
      {"adapter NVIDIA RTX A4000 ", "faster"},
      {"driver 31.0.15.4601 NVIDIA RTX A2000", "faster"},
      {"driver 31.0.15.4601 NVIDIA RTX A4000", "faster"},
  };
  EXPECT_EQ(verdicts, expected);
  const std::map<std::string, int> expectedMachines = {
      {"driver 31.0.15.3742 NVIDIA RTX A2000", 20},
      {"adapter NVIDIA RTX A4000 ", 1},
      {"driver 31.0.15.4601 NVIDIA RTX A2000", 19},
      {"driver 31.0.15.4601 NVIDIA RTX A4000", 1},
  };
  EXPECT_EQ(machines, expectedMachines);
}

TEST_P(ChangesTest, NothingChangedNothingFound) {
  Add({"--machines", "10", "--runs", "365", "--driver-updates", "0", "--card-swaps", "0"});
  EXPECT_EQ(ChangesOf(m_store)["events"], json::array());
}

TEST_P(ChangesTest, FewRunsAroundAChangeAreCountedNotJudged) {
  // One run a side: every machine too few, the event still listed.
  Add({"--machines", "3", "--runs", "2", "--driver-updates", "1", "--card-swaps", "0"});
  const json events = ChangesOf(m_store)["events"];
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["series"], "overall");
  EXPECT_EQ(events[0]["machines"], 0);
  EXPECT_EQ(events[0]["machines_too_few_runs"], 3);
  EXPECT_TRUE(events[0]["ratio"].is_null());
  EXPECT_EQ(events[0]["significant"], false);
  EXPECT_EQ(events[0]["verdict"], "too few runs to tell");
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangesTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kalvor::fleet
