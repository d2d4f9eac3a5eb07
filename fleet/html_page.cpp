/*
 * Builds one self-contained HTML page from the store: the events, then for each group its charts
 * and its machines with their segments. WriteFleetPage first maps machines to groups, then
 * collects day means, changes and unannounced steps into a GroupView per group, and only then
 * writes. Machines are found by number in the groups and by text key in runs, changes and events,
 * so both maps are needed. The runs go into the page as JSON, if there are few enough, and the
 * script turns them into a table when a machine's details open.
 */
#include "fleet/html_page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "fleet/change_words.h"
#include "fleet/changes.h"
#include "fleet/command_output.h"
#include "fleet/fleet_time.h"
#include "report/words/report_words.h"

namespace kalvor::fleet {
namespace {

const std::int64_t kDay = 86400000;

// Works character by character, so an ampersand it has written is not escaped again. The single
// quote is left as it is, so attributes that hold this text must use double quotes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Shown(const std::optional<std::string>& value) { return value ? *value : "not recorded"; }

// The day's mean of the logs of one series over a group's runs.
struct DayPoint {
  // Kept as sum and count so that runs can be added in any order. The mean is exp(sumLog / count):
  // runs of 2 s and 8 s give 4 s, where the plain mean would be 5 s.
  double sumLog = 0.0;
  std::int64_t count = 0;
};

// What one group's charts need. A change applies to the group's charts of every series, a step
// only to the chart of its own series, hence the array. The summary points into a vector owned by
// WriteFleetPage.
struct GroupView {
  const GroupSummary* summary = nullptr;
  std::map<std::int64_t, DayPoint> days[kSeriesCount];           // by day number
  std::map<std::int64_t, std::map<std::string, int>> changes;    // day: text -> machines
  std::map<std::int64_t, std::vector<std::string>> steps[kSeriesCount];  // day: unannounced steps
};

// Rounds down, so that a time before 1970 falls on its own day: -1 ms is day -1, not day 0.
std::int64_t DayOf(std::int64_t ms) { return ms / kDay - (ms % kDay < 0); }

// A small chart of one series of a group over time, changes as red marks,
// steps that no change explains as orange ones.
void WriteChart(std::ostream& out, const GroupView& group, int series, std::int64_t firstDay,
                std::int64_t lastDay) {
  // In SVG units; left, bottom and top leave room for the labels around the plot.
  const double width = 360, height = 110, left = 46, bottom = 18, top = 14;
  const auto& days = group.days[series];
  out << "<figure><svg width=\"" << width << "\" height=\"" << height
      << "\" role=\"img\" aria-label=\"" << SeriesTitle(kAllSeries[series]) << "\">";
  out << "<text x=\"2\" y=\"11\" class=\"t\">" << Escaped(SeriesTitle(kAllSeries[series]))
      << ", s</text>";
  // Returns before the day range is used: with no run in any group it still holds its starting
  // extremes, and low and high would have no value either.
  if (days.empty()) {
    out << "<text x=\"" << left << "\" y=\"60\" class=\"t\">no runs</text></svg></figure>";
    return;
  }
  double low = 1e300, high = -1e300;
  for (const auto& [day, point] : days) {
    const double value = std::exp(point.sumLog / double(point.count));
    low = std::min(low, value);
    high = std::max(high, value);
  }
  // A flat series would divide by zero in y. Widening the range puts it at mid-height: 10 alone
  // gives 9.5 to 10.5 and y = 14 + 78 * 0.5 = 53.
  if (high - low < 1e-12) {
    low *= 0.95;
    high *= 1.05;
  }
  // At least 1, so that runs that all fall on one day do not divide by zero; they are drawn at the
  // left edge.
  const double span = double(std::max<std::int64_t>(lastDay - firstDay, 1));
  // The first day lands at 46 and the last at 46 + 308 = 354, which leaves 6 units free at the
  // right.
  const auto x = [&](std::int64_t day) { return left + (width - left - 6) * double(day - firstDay) / span; };
  const auto y = [&](double value) {
    // SVG counts y downwards, so the fraction is turned round: high lands at 14 and low at 92.
    return top + (height - top - bottom) * (1.0 - (value - low) / (high - low));
  };
  // Marks are written before the polyline, and SVG paints later elements on top, so the data line
  // stays visible over them. The title element is what a browser shows on hovering.
  for (const auto& [day, texts] : group.changes) {
    std::string title = IsoMilliseconds(day * kDay).substr(0, 10) + ":";
    for (const auto& [text, machines] : texts)
      title += "\n" + text + " (" + std::to_string(machines) + (machines == 1 ? " machine)" : " machines)");
    out << "<line class=\"change\" x1=\"" << x(day) << "\" x2=\"" << x(day) << "\" y1=\"" << top
        << "\" y2=\"" << height - bottom << "\"><title>" << Escaped(title) << "</title></line>";
  }
  // Only this series' steps, in contrast to the changes above.
  for (const auto& [day, texts] : group.steps[series]) {
    std::string title = IsoMilliseconds(day * kDay).substr(0, 10) + ":";
    for (const std::string& text : texts) title += "\n" + text;
    out << "<line class=\"step\" x1=\"" << x(day) << "\" x2=\"" << x(day) << "\" y1=\"" << top
        << "\" y2=\"" << height - bottom << "\"><title>" << Escaped(title) << "</title></line>";
  }
  out << "<polyline class=\"line\" points=\"";
  // The map is ordered by day, so the line runs from left to right; days without a run are bridged
  // by a straight stretch.
  for (const auto& [day, point] : days)
    out << x(day) << ',' << y(std::exp(point.sumLog / double(point.count))) << ' ';
  out << "\"/>";
  // The labels are the highest and lowest day means, to three decimals. For a flat series they are
  // the widened bounds, not the value itself.
  out << "<text x=\"2\" y=\"" << top + 8 << "\" class=\"a\">" << ShortestNumber(std::round(high * 1000) / 1000)
      << "</text><text x=\"2\" y=\"" << height - bottom << "\" class=\"a\">"
      << ShortestNumber(std::round(low * 1000) / 1000) << "</text>";
  out << "<text x=\"" << left << "\" y=\"" << height - 4 << "\" class=\"a\">"
      << IsoMilliseconds(firstDay * kDay).substr(0, 10) << "</text><text x=\"" << width - 70
      << "\" y=\"" << height - 4 << "\" class=\"a\">" << IsoMilliseconds(lastDay * kDay).substr(0, 10)
      << "</text></svg></figure>";
}

// The class names here must match those that WriteChart, WriteEvents and WriteFleetPage put on
// their elements.
const char kStyle[] =
    "body{font:14px sans-serif;margin:1.5em;color:#222}h2{font-size:1.1em;margin-top:1.6em}"
    "figure{display:inline-block;margin:0 .6em .6em 0}svg{background:#fafafa;border:1px solid #ddd}"
    ".t{font-size:11px}.a{font-size:9px;fill:#555}.line{fill:none;stroke:#1f5fa8;stroke-width:1.4}"
    ".change{stroke:#c0392b;stroke-width:1.2;stroke-dasharray:3 2}.step{stroke:#e67e22;stroke-width:1.6}"
    "table{border-collapse:collapse}.slower{color:#a93226}.faster{color:#1e8449}"
    "td,th{border:1px solid #ccc;padding:2px 6px;font-size:12px;text-align:left}"
    "details{margin:.3em 0}summary{cursor:pointer}.note{color:#555}";

// Fills a machine's runs table when its details open: the runs are data
// in the page, so that 10,000 machines do not make 10,000 tables at once.
const char kScript[] =
    "const runs=JSON.parse(document.getElementById('runs').textContent);"
    "const names=runs.series;"
    "document.querySelectorAll('details.machine').forEach(d=>d.addEventListener('toggle',()=>{"
    "if(!d.open||d.dataset.done)return;d.dataset.done=1;const m=runs.machines[d.dataset.key];"
    "if(!m)return;const t=document.createElement('table');"
    "t.innerHTML='<tr><th>start</th><th>segment</th>'+names.map(n=>'<th>'+n+'</th>').join('')+'</tr>'+"
    "m.map(r=>'<tr><td>'+r[0]+'</td><td>'+r[1]+'</td>'+r.slice(2).map(v=>'<td>'+(v===null?'':v)+'</td>').join('')+'</tr>').join('');"
    "d.appendChild(t);}));";

// The events newest first: each known change's overall verdict (its series
// on demand) and each unannounced step.
void WriteEvents(std::ostream& out, const std::vector<ChangeEvent>& events) {
  out << "<section class=\"events\"><h2>What changed</h2>\n";
  if (events.empty()) {
    out << "<p>No configuration change and no step that none explains.</p></section>\n";
    return;
  }
  out << "<table><tr><th>from</th><th>what</th><th>verdict</th></tr>";
  std::string heading;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const ChangeEvent& event = events[i];
    // Serves only to compare entries, so the time and title need no space between them.
    const std::string title = IsoMilliseconds(event.when) + EventTitle(event);
    // Entries of an event already written are passed over. Only the last title is kept, so entries
    // of one event must be neighbours; if others came between them, the event would get a second
    // row.
    if (title == heading) continue;
    heading = title;
    // The event's entries follow each other, overall (for a known change) first.
    std::string details;
    // Collects from the first entry on, so the list repeats the figure line shown in the summary
    // and then adds the rest.
    for (std::size_t j = i; j < events.size() &&
                            IsoMilliseconds(events[j].when) + EventTitle(events[j]) == title;
         ++j) {
      details += "<li>" + Escaped(FigureLine(events[j])) + "</li>";
    }
    // The first entry decides the colour of the whole row; a verdict that is neither slower nor
    // faster gets an empty class.
    const char* verdictClass = event.verdict == ChangeVerdict::kSlower   ? "slower"
                               : event.verdict == ChangeVerdict::kFaster ? "faster"
                                                                         : "";
    out << "<tr><td>" << IsoMilliseconds(event.when).substr(0, 10) << "</td><td>"
        << Escaped(EventTitle(event)) << "</td><td class=\"" << verdictClass
        << "\"><details><summary>" << Escaped(FigureLine(event)) << "</summary><ul>" << details
        << "</ul></details></td></tr>";
  }
  out << "</table></section>\n";
}

}  // namespace


// Reads the whole store before it writes anything, since the first lines already need the totals
// and the events. Text from the store goes through Escaped on its way into the markup, except in
// the JSON block, which has its own rule at the end.
void WriteFleetPage(CFleetStore& store, std::ostream& out) {
  const std::vector<MachineInfo> machines = store.Machines();
  const std::vector<GroupSummary> summaries = store.Groups();
  // Groups list their machines by number, while runs and changes name them by key; the loop over
  // the machines joins the two.
  std::map<std::int64_t, std::size_t> groupOfId;
  for (std::size_t g = 0; g < summaries.size(); ++g) {
    for (std::int64_t id : summaries[g].machines) groupOfId[id] = g;
  }
  std::map<std::string, std::size_t> groupOfKey;
  std::map<std::size_t, std::vector<const MachineInfo*>> machinesOfGroup;
  for (const MachineInfo& machine : machines) {
    const auto group = groupOfId.find(machine.id);
    // A machine in no group is left out of the charts and the machine lists, and its runs are
    // skipped below, though it still counts in the totals at the top.
    if (group == groupOfId.end()) continue;
    groupOfKey[machine.key] = group->second;
    // Points into machines, so that vector must not change or go away while the page is written.
    // The same holds for summaries below.
    machinesOfGroup[group->second].push_back(&machine);
  }
  std::vector<GroupView> groups(summaries.size());
  for (std::size_t g = 0; g < summaries.size(); ++g) groups[g].summary = &summaries[g];

  const std::int64_t runCount = store.RunCount();
  // Decided once from the total, so the page embeds the runs of every listed machine or of none.
  const bool embed = runCount <= kRunsEmbedded;
  Json embedded;
  embedded["series"] = Json::array();
  for (Series series : kAllSeries) embedded["series"].push_back(SeriesKey(series));
  embedded["machines"] = Json::object();
  // Start at the opposite extremes so that the first run sets both.
  std::int64_t firstDay = INT64_MAX, lastDay = INT64_MIN;
  store.ForEachRun([&](const RunRow& run) {
    const auto group = groupOfKey.find(run.machine);
    if (group == groupOfKey.end()) return;
    const std::int64_t day = run.start / kDay - (run.start % kDay < 0);
    // Taken over the runs of every group, even those without a usable value, so the charts share
    // one time axis and can be compared across groups.
    firstDay = std::min(firstDay, day);
    lastDay = std::max(lastDay, day);
    for (int s = 0; s < kSeriesCount; ++s) {
      // A logarithm needs a value above 0. Written as "not greater" so that a NaN is left out too,
      // as x <= 0 would let it through.
      if (!run.values[s] || !(*run.values[s] > 0)) continue;
      DayPoint& point = groups[group->second].days[s][day];
      point.sumLog += std::log(*run.values[s]);
      ++point.count;
    }
    if (!embed) return;
    // The script reads this row by position: start, segment, then one value for each name in
    // "series".
    Json row = Json::array({IsoMilliseconds(run.start), run.segment});
    // Rounded to four decimals, 1.23456 to 1.2346. A missing value stays as null to hold its
    // place, and the script shows it as an empty cell.
    for (int s = 0; s < kSeriesCount; ++s)
      row.push_back(run.values[s] ? Json(std::round(*run.values[s] * 1e4) / 1e4) : Json(nullptr));
    // The first run of a machine finds null here, which push_back turns into an array.
    embedded["machines"][run.machine].push_back(row);
  });
  if (embed) {
    for (auto& [key, rows] : embedded["machines"].items()) {
      // Sorts by the start as text. The ISO form has fixed widths for years of four digits, so
      // text order is time order.
      std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) { return a[0] < b[0]; });
    }
  }
  for (const ChangeRow& row : store.Changes()) {
    const auto group = groupOfKey.find(row.machine);
    if (group == groupOfKey.end()) continue;
    const std::int64_t day = row.change.at / kDay - (row.change.at % kDay < 0);
    // A new text starts at 0, so equal changes on one day add up into one line of the mark's
    // tooltip with their number.
    groups[group->second].changes[day][row.change.field + ": " + Shown(row.change.from) + " → " +
                                       Shown(row.change.to)]++;
  }

  // What changed, judged as `kalvor-fleet changes` judges it; unannounced
  // steps also marked on their machine's group.
  const std::vector<ChangeEvent> events =
      FindChanges(store, std::numeric_limits<std::int64_t>::min(), kDefaultRunsAroundChange);
  for (const ChangeEvent& event : events) {
    if (event.kind != ChangeKind::kUnannounced) continue;
    // Unannounced events are expected to carry a machine, as it is read here without a test. Its
    // id is the text key, not the number the groups use.
    const auto group = groupOfKey.find(event.machine->id);
    // The group test sits in the loop condition, so a machine in no group adds no mark; its event
    // is still listed by WriteEvents.
    for (int s = 0; s < kSeriesCount && group != groupOfKey.end(); ++s) {
      if (event.series != SeriesKey(kAllSeries[s])) continue;
      groups[group->second].steps[s][DayOf(event.when)].push_back(event.machine->name + ": " +
                                                                 FigureLine(event));
    }
  }

  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<title>Kalvor fleet</title><style>"
      << kStyle << "</style></head><body>\n<h1>Kalvor fleet</h1>\n<p>" << machines.size()
      << " machines, " << runCount << " runs, " << summaries.size()
      << " groups by what the machines run now (adapter, driver, renderer). Each chart is the "
         "geometric mean of the group's run values by day; a dashed red line marks a "
         "configuration change of one of its machines, a solid orange one a step in one "
         "machine's runs that no change explains (hover for what changed).</p>\n";
  WriteEvents(out, events);
  // The JSON block is still written in this case, with no machines in it, so the script finds no
  // rows and adds no table.
  if (!embed) {
    out << "<p class=\"note\">The store holds more than " << kRunsEmbedded
        << " runs: the machines show their segments, not each run; kalvor-fleet history "
           "--machine M lists a machine's runs.</p>\n";
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const GroupSummary& summary = *groups[g].summary;
    out << "<section class=\"group\"><h2>" << Escaped(Shown(summary.adapter)) << " · driver "
        << Escaped(Shown(summary.driver)) << " · " << Escaped(Shown(summary.renderer)) << "</h2>\n<p>"
        << summary.machines.size() << (summary.machines.size() == 1 ? " machine" : " machines")
        << ", " << summary.runs << " runs in their present configuration</p>\n";
    for (int s = 0; s < kSeriesCount; ++s) WriteChart(out, groups[g], s, firstDay, lastDay);
    out << "\n<details class=\"machines\"><summary>the " << summary.machines.size()
        << (summary.machines.size() == 1 ? " machine" : " machines") << "</summary>\n";
    for (const MachineInfo* machine : machinesOfGroup[g]) {
      // The key must be the same text as in the embedded "machines" object: the script uses
      // data-key to look up the rows.
      out << "<details class=\"machine\" data-key=\"" << Escaped(machine->key) << "\"><summary>"
          << Escaped(machine->name) << " — " << machine->runs << " runs, "
          << machine->segments.size() << " segments</summary><table><tr><th>segment</th>"
          << "<th>first</th><th>last</th><th>runs</th><th>configuration</th></tr>";
      for (const SegmentInfo& info : machine->segments) {
        out << "<tr><td>" << info.segment.number << "</td><td>"
            << IsoMilliseconds(info.segment.first) << "</td><td>"
            << IsoMilliseconds(info.segment.last) << "</td><td>" << info.segment.runs
            << "</td><td>";
        for (int f = 0; f < kConfigurationFields; ++f) {
          out << (f > 0 ? "; " : "") << kConfigurationFieldNames[f] << ": "
              << Escaped(Shown(info.configuration.fields[f]));
        }
        out << "</td></tr>";
      }
      out << "</table></details>\n";
    }
    out << "</details></section>\n";
  }
  // "</" cannot end the data early: the JSON escapes no slash, so it is
  // written as "<\/".
  std::string data = embedded.dump();
  // JSON reads "\/" as a plain slash, so the parsed data is unchanged. The search resumes 3
  // further on, past the "<\/" just written.
  for (std::size_t at = data.find("</"); at != std::string::npos; at = data.find("</", at + 3))
    data.replace(at, 2, "<\\/");
  // The data comes before the script that parses it, and both come after the details elements, as
  // the script runs at once and looks them up then.
  out << "<script type=\"application/json\" id=\"runs\">" << data << "</script>\n<script>" << kScript
      << "</script>\n</body></html>\n";
}

}  // namespace kalvor::fleet
