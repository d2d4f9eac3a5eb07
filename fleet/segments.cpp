/*
 * Splits one machine's runs into stretches of one configuration and lists the fields that differ
 * between neighbouring stretches. DeriveSegments sorts and numbers the caller's runs in place
 * while it gathers the sums; ChangesBetween takes the resulting segments in the same order and
 * looks their configurations up by id.
 */
#include "fleet/segments.h"

#include <algorithm>
#include <cmath>

namespace kalvor::fleet {

std::vector<Segment> DeriveSegments(std::vector<MachineRun>* runs) {
  std::sort(runs->begin(), runs->end(), [](const MachineRun& a, const MachineRun& b) {
    // The digest settles equal starts, so the order does not hang on how the runs came in.
    return a.start != b.start ? a.start < b.start : a.digest < b.digest;
  });
  std::vector<Segment> segments;
  for (MachineRun& run : *runs) {
    // Runs with configurations none, 5, none, 5, 7 get segments 1, 1, 1, 1, 2: the first segment
    // takes 5 from its second run.
    const bool starts = segments.empty() ||
                        (run.configuration && segments.back().configuration &&
                         *run.configuration != *segments.back().configuration);
    if (starts) {
      Segment segment;
      segment.number = static_cast<int>(segments.size()) + 1;
      segment.first = run.start;
      segments.push_back(segment);
    }
    Segment& segment = segments.back();
    if (!segment.configuration) segment.configuration = run.configuration;
    segment.last = run.start;
    ++segment.runs;
    run.segment = segment.number;
    for (int s = 0; s < kSeriesCount; ++s) {
      // Written as a negation so that NaN is skipped along with zero and negatives, which have no
      // usable logarithm. The run still counts in segment.runs, so a series' count can be lower.
      if (!run.values[s] || !(*run.values[s] > 0.0)) continue;
      const double value = std::log(*run.values[s]);
      SeriesSums& sums = segment.series[s];
      ++sums.count;
      sums.sumLog += value;
      sums.sumLogSquares += value * value;
    }
  }
  return segments;
}

std::vector<KnownChange> ChangesBetween(
    const std::vector<Segment>& segments,
    const std::map<std::int64_t, Configuration>& configurations) {
  std::vector<KnownChange> changes;
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const auto before = configurations.find(segments[i - 1].configuration.value_or(0));
    const auto after = configurations.find(segments[i].configuration.value_or(0));
    if (before == configurations.end() || after == configurations.end()) continue;
    for (int f = 0; f < kConfigurationFields; ++f) {
      if (before->second.fields[f] == after->second.fields[f]) continue;
      changes.push_back({segments[i].number, segments[i].first, kConfigurationFieldNames[f],
                         before->second.fields[f], after->second.fields[f]});
    }
  }
  return changes;
}

}  // namespace kalvor::fleet
