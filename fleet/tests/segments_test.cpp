// Segments of one configuration: every change of a configuration field
// starts exactly one segment, with its changes recorded, and nothing that
// varies between starts of one set-up (clock speed, free memory) does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "fleet/configuration.h"
#include "fleet/segments.h"

namespace kalvor::fleet {
namespace {

// The record the sequence cases start from. It sets no driverVersion, so the driver has to come
// from glVersion: the DriverUpdate case edits that one text and expects both "driver" and
// "opengl_version" to change.
RunContext Workstation() {
  RunContext record;
  record.kalvor = "1.0.0";
  record.model = "C:\\Models\\gearbox.prt";
  record.modelSize = 2261920;
  record.modelModified = "2023-11-02T08:15:00Z";
  for (auto& count : record.counts) count = 3;
  record.system = "Windows 10 Pro, 10.0.19045";
  record.processor = "Intel(R) Xeon(R) W-2245 CPU @ 3.90GHz, 16 logical processors";
  record.memory = 34359738368;
  record.adapters = {"NVIDIA RTX A2000"};
  record.hostVersion = "12.0.2.9";
  record.renderer = "NVIDIA RTX A2000/PCIe/SSE2";
  record.vendor = "NVIDIA Corporation";
  record.glVersion = "4.6.0 NVIDIA 536.99";
  return record;
}

using Edit = std::function<void(RunContext&)>;

struct SequenceCase {
  const char* name;
  Edit edit;  // applied from the fourth of six runs on
  int segments;
  std::vector<std::string> changedFields;  // of the second segment, in field order
};

// What a restart may alter: 7 MiB less memory and a clock of 4.10 instead of 3.90 GHz. The case
// still expects one segment.
const Edit kReboot = [](RunContext& r) {
  r.memory = 34359738368 - 7 * 1048576;
  r.processor = "Intel(R) Xeon(R) W-2245 CPU @ 4.10GHz, 16 logical processors";
};

class SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Six runs a day apart, the last three edited, are handed over latest first. DeriveSegments must
// put them in time order and cut at the edit, and ChangesBetween must name the fields that differ
// there.
TEST_P(SequenceTest, EachChangeStartsOneSegment) {
  const SequenceCase& c = GetParam();
  std::map<std::string, std::int64_t> ids;
  std::map<std::int64_t, Configuration> configurations;
  std::vector<MachineRun> runs;
  for (int r = 0; r < 6; ++r) {
    RunContext record = Workstation();
    if (r >= 3) c.edit(record);
    // Free memory differs from run to run: never a segment of its own.
    record.memory = *record.memory - r * 4096;
    const Configuration configuration = ConfigurationOf(record);
    // An equal key finds its earlier id and the proposed one is dropped, so ids count distinct
    // configurations: 1 for the unedited runs, 2 for the edited ones if their key differs.
    const auto id = ids.emplace(configuration.Key(), std::int64_t(ids.size() + 1)).first->second;
    configurations[id] = configuration;
    MachineRun run;
    // Out of time order: the segments follow the starts, not the order given.
    run.start = (5 - r) * -86400000LL;
    run.configuration = id;
    // Runs 0 to 2 get 1.0, 1.1 and 1.2, runs 3 to 5 get 1.3, 1.4 and 1.5; the sums below rest on
    // this split.
    run.values[2] = 1.0 + 0.1 * r;
    runs.push_back(run);
  }
  // The starts rose with r, from five days before zero up to zero; now the newest comes first.
  std::reverse(runs.begin(), runs.end());
  const std::vector<Segment> segments = DeriveSegments(&runs);
  ASSERT_EQ(int(segments.size()), c.segments);
  const std::vector<KnownChange> changes = ChangesBetween(segments, configurations);
  std::vector<std::string> fields;
  for (const KnownChange& change : changes) {
    // Segment numbers count from 1, so number 2 is segments[1].
    EXPECT_EQ(change.segment, 2);
    EXPECT_EQ(change.at, segments[1].first);
    fields.push_back(change.field);
  }
  EXPECT_EQ(fields, c.changedFields);
  if (c.segments == 2) {
    EXPECT_EQ(segments[0].runs, 3);
    EXPECT_EQ(segments[1].runs, 3);
    // The sums of the log run values of each segment, for later tests.
    EXPECT_EQ(segments[1].series[2].count, 3);
    EXPECT_NEAR(segments[1].series[2].sumLog, std::log(1.3) + std::log(1.4) + std::log(1.5), 1e-12);
    EXPECT_NEAR(segments[0].series[2].sumLogSquares,
                std::pow(std::log(1.0), 2) + std::pow(std::log(1.1), 2) + std::pow(std::log(1.2), 2),
                1e-12);
  }
}

// ClockSpeed also drops the processor count from the text and still expects one segment.
// DriverUpdateRecorded sets the driver version directly, so "opengl_version" stays out of its
// list.
INSTANTIATE_TEST_SUITE_P(
    Records, SequenceTest,
    ::testing::Values(
        SequenceCase{"Reboot", kReboot, 1, {}},
        SequenceCase{"ClockSpeed",
                     [](RunContext& r) { r.processor = "Intel(R) Xeon(R) W-2245 CPU @ 4.30GHz"; },
                     1,
                     {}},
        SequenceCase{"DriverUpdate",
                     [](RunContext& r) { r.glVersion = "4.6.0 NVIDIA 546.01"; },
                     2,
                     {"driver", "opengl_version"}},
        SequenceCase{"DriverUpdateRecorded",
                     [](RunContext& r) { r.driverVersion = "31.0.15.4601"; },
                     2,
                     {"driver"}},
        SequenceCase{"CardSwap",
                     [](RunContext& r) {
                       // Adapter and renderer both name the card, so one swap is recorded as two
                       // changes; glVersion is untouched and the driver stays the same.
                       r.adapters = {"NVIDIA RTX A4000"};
                       r.renderer = "NVIDIA RTX A4000/PCIe/SSE2";
                     },
                     2,
                     {"adapter", "renderer"}},
        SequenceCase{"NewModel", [](RunContext& r) { r.modelSize = 2300000; }, 2, {"model"}},
        SequenceCase{"NewHost", [](RunContext& r) { r.hostVersion = "2206.1"; }, 2, {"host_version"}},
        SequenceCase{"NewCounts", [](RunContext& r) { r.counts[0] = 10; }, 2, {"counts"}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// Runs 0, 1 and 2 form the first segment and runs 3 and 4 the second. A run without a
// configuration stays with the segment before it, and the leading one, with none before it, joins
// the first.
TEST(SegmentsTest, RunsWithoutRecordJoinTheSegmentTheyFallIn) {
  std::vector<MachineRun> runs(5);
  const std::optional<std::int64_t> configurations[5] = {std::nullopt, 1, std::nullopt, 2,
                                                         std::nullopt};
  for (int r = 0; r < 5; ++r) {
    runs[r].start = r * 1000;
    runs[r].configuration = configurations[r];
  }
  const std::vector<Segment> segments = DeriveSegments(&runs);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].runs, 3);
  EXPECT_EQ(segments[0].configuration, 1);
  EXPECT_EQ(segments[1].runs, 2);
  EXPECT_EQ(runs[4].segment, 2);
}

// The driver is what follows the leading version number, less a " - " separator. A bare number, an
// empty text or one that does not begin with a number gives an empty driver.
TEST(ConfigurationTest, DriverOfTheOpenGlVersion) {
  const std::pair<const char*, const char*> cases[] = {
      {"4.6.0 NVIDIA 537.13", "NVIDIA 537.13"},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", "(Compatibility Profile) Mesa 22.3.6"},
      {"4.6.0 - Build 31.0.101.4502", "Build 31.0.101.4502"},
      {"4.6.14761 Compatibility Profile Context 21.40.3", "Compatibility Profile Context 21.40.3"},
      {"4.6", ""},
      {"", ""},
      {"OpenGL ES 3.2", ""}};
  for (const auto& [version, driver] : cases) EXPECT_EQ(DriverOfGlVersion(version), driver) << version;
}

TEST(ConfigurationTest, KeyReadsBackAbsentAndEmptyFieldsApart) {
  Configuration configuration = ConfigurationOf(Workstation());
  configuration.fields[5] = std::nullopt;
  configuration.fields[1] = "";
  EXPECT_EQ(Configuration::FromKey(configuration.Key()), configuration);
  // The edited configuration must also differ from the plain one, or a comparison that ignores the
  // two fields would pass the check above.
  EXPECT_NE(Configuration::FromKey(configuration.Key()), ConfigurationOf(Workstation()));
}

}  // namespace
}  // namespace kalvor::fleet
