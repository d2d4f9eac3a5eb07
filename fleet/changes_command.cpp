// kalvor-fleet changes: the events of the store, newest first, as text or
// JSON.
#include <iostream>

#include "fleet/change_words.h"
#include "fleet/changes.h"
#include "fleet/command_output.h"
#include "fleet/commands.h"
#include "fleet/fleet_time.h"

namespace kalvor::fleet {
namespace {

// The two words are the values of the JSON member "kind"; a kind other than kKnown comes out as
// "unannounced".
const char* KindKey(ChangeKind kind) {
  return kind == ChangeKind::kKnown ? "known" : "unannounced";
}

// An absent number becomes JSON null, so the member stays in the entry and a reader can tell "no
// figure" from 0.
Json OptionalNumber(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json EventJson(const ChangeEvent& event) {
  Json entry;
  entry["kind"] = KindKey(event.kind);
  entry["field"] = OptionalJson(event.field);
  entry["from"] = OptionalJson(event.from);
  entry["to"] = OptionalJson(event.to);
  entry["adapter"] = OptionalJson(event.adapter);
  entry["when"] = IsoMilliseconds(event.when);
  // The nested braces make a JSON object of two pairs, not an array of arrays; an event that is
  // not tied to one machine gets null.
  entry["machine"] = event.machine ? Json{{"id", event.machine->id}, {"name", event.machine->name}}
                                   : Json(nullptr);
  entry["machines"] = event.machines;
  entry["machines_too_few_runs"] = event.machinesTooFewRuns;
  entry["series"] = event.series;
  entry["ratio"] = OptionalNumber(event.ratio);
  entry["ci_low"] = OptionalNumber(event.low);
  entry["ci_high"] = OptionalNumber(event.high);
  entry["confidence"] = event.confidence;
  entry["between_machine_sd"] = OptionalNumber(event.tau);
  entry["significant"] = event.significant;
  entry["verdict"] = VerdictWords(event.verdict);
  // Set before the loop, so that an event with no differing machine shows an empty array instead
  // of lacking the member or showing null.
  entry["differing_machines"] = Json::array();
  for (const MachineRef& machine : event.outlying) {
    entry["differing_machines"].push_back({{"id", machine.id}, {"name", machine.name}});
  }
  return entry;
}

}  // namespace

// Checks both arguments before the store is opened: bad usage returns 2, while a failure to open,
// read or write returns 1 through the catch below.
int ChangesCommand(const CommonOptions& options, const std::string& since, int runs) {
  // Without --since the smallest value stands for no lower limit. ParseDate replaces it with none
  // when the text does not parse, so the test below catches only bad text.
  std::optional<std::int64_t> from = std::int64_t(INT64_MIN);
  if (!since.empty()) from = ParseDate(since);
  if (!from) return Message(2, "--since takes a date, YYYY-MM-DD[THH:MM[:SS[.mmm]]]");
  if (runs < 2) return Message(2, "--runs takes a whole number of 2 or more");
  try {
    const std::unique_ptr<CFleetStore> store = CFleetStore::Open(options.store, false);
    const std::vector<ChangeEvent> events = FindChanges(*store, *from, runs);
    if (!options.json.empty()) {
      Json document;
      document["schema_version"] = 1;
      document["events"] = Json::array();
      for (const ChangeEvent& event : events) document["events"].push_back(EventJson(event));
      WriteJson(options.json, document);
      // With "-" the document has standard output to itself, since text after it would spoil the
      // JSON. With a file as the target the text is still printed.
      if (options.json == "-") return 0;
    }
    std::string title;
    for (const ChangeEvent& event : events) {
      const std::string heading = IsoMilliseconds(event.when) + "  " + EventTitle(event);
      // Neighbouring events of the same time and title share one heading and add only their figure
      // lines. This compares with the previous heading only, so it relies on such events following
      // each other.
      if (heading != title) {
        std::cout << heading << "\n";
        title = heading;
      }
      std::cout << "  " << FigureLine(event) << "\n";
    }
    if (events.empty()) std::cout << "no changes found\n";
    return 0;
  } catch (const std::exception& error) {
    return Message(1, error.what());
  }
}

}  // namespace kalvor::fleet
