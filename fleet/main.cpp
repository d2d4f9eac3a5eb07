// kalvor-fleet: every run of every workstation in one store, and what the
// store holds, as text, JSON, CSV for other engines, and one HTML page.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "fleet/command_output.h"
#include "fleet/changes.h"
#include "fleet/commands.h"
#include "kalvor_version.h"

using namespace kalvor::fleet;

namespace {

// Given to the CLI::App constructor, which shows it in the program's help.
const char kDescription[] =
    "Keeps the runs of Kalvor.log files (and the Kalvor.runs.jsonl records beside them) of "
    "many machines in one store: an SQLite file, or a PostgreSQL database given as "
    "postgresql://... . Machines are known by the stable id their records give (machine-id, "
    "MachineGuid); runs without one are kept under the folder they came from. Each "
    "machine's runs are split into segments of one configuration (adapter, driver, renderer, "
    "OpenGL version, system, host version, Kalvor version, model, counts); each change "
    "starts a segment and is recorded. The store is named by --store or KALVOR_STORE.";

// Every command binds the same options object by reference, which works because at most one
// command is parsed per call. An option that is not given leaves store empty, and main then turns
// to the environment.
void StoreOption(CLI::App* command, CommonOptions& options) {
  command->add_option("--store", options.store,
                      "the store: an SQLite file, or postgresql://... (default: $KALVOR_STORE)");
}

// Left out for html, whose only output is the page, so json stays empty there.
void JsonOption(CLI::App* command, CommonOptions& options) {
  command->add_option("--json", options.json,
                      "also write the result as JSON to FILE; '-' for standard output alone")
      ->type_name("FILE");
}

}  // namespace

// What scripts rely on, in the manual page too.
const char kContract[] =
    "Exit status: 0 success (an add whose damaged runs were counted included), 1 the work "
    "failed (a file that could not be read, a store that could not be written, is not a "
    "Kalvor store, or is busy: nothing of that add kept), 2 a wrong command line.\n"
    "add --json writes {\"schema_version\":1,\"added\":N,\"known\":N,\"incomplete\":N,"
    "\"damaged\":N,\"without_record\":N,\"files\":N}: files are the logs read; a log "
    "holding no run counts as one damaged; a run whose record line is damaged counts in "
    "without_record, which counts the added and known runs that have no record.\n"
    "machines --json writes {\"schema_version\":1,\"machines\":[{\"id\",\"name\",\"runs\","
    "\"segments\":[{\"first\",\"last\",\"runs\",\"configuration\":{adapter, driver, "
    "renderer, opengl_version, system, host_version, kalvor, model, counts}}]}]}, machines by "
    "name, segments in time order, times ISO 8601 to the millisecond in the machine's local "
    "time; a field is null where the record has none; driver is the record's, else what follows "
    "the version number in the OpenGL version.";

// Declares the whole command line first, then parses it, answers --version, insists on a command,
// settles the store and hands over to one command function, whose result is the exit status.
int main(int argc, char** argv) {
  CLI::App app{kDescription, kProgram};
  app.footer(kContract);
  // Zero commands are allowed so that --version parses by itself. A call with neither is turned
  // away after parsing, with a message of its own.
  app.require_subcommand(0, 1);
  bool version = false;
  app.add_flag("--version", version, "show the version");
  CommonOptions options;
  std::vector<std::string> paths;
  // The parser keeps references to these variables and writes to them during app.parse, so they
  // must live in main beside app. Those an unused command would fill stay empty, and since serves
  // both runs and changes.
  std::string machine, series, since, folder, page;

  // The returned pointer belongs to app. It is kept to attach options here and to ask parsed() at
  // the end.
  CLI::App* add = app.add_subcommand(
      "add",
      "Adds every Kalvor.log found in the PATHs (folders searched recursively) with the "
      "record beside it. Only runs the store lacks are added (a run is its machine, start and "
      "figures), so adding again, or a log that grew, adds only new runs; a log unchanged in "
      "size and time since it was added is not read again. Prints the runs added, already "
      "known, incomplete, damaged and without a record (of those added or known), and the "
      "logs read. One add is one transaction: when a file cannot be read or the store cannot "
      "be written, nothing of it is kept and the exit status is 1.");
  StoreOption(add, options);
  JsonOption(add, options);
  // A missing required argument makes the parse throw, so AddCommand gets at least one path.
  add->add_option("PATH", paths, "a log, or a folder to search")->required();

  CLI::App* machines = app.add_subcommand(
      "machines", "Lists the machines by name, each with its segments in time order.");
  StoreOption(machines, options);
  JsonOption(machines, options);

  CLI::App* history = app.add_subcommand(
      "history", "Lists one machine's runs in time order, with its configuration changes.");
  StoreOption(history, options);
  JsonOption(history, options);
  history->add_option("--machine", machine, "the machine's id or name")->required();
  // Taken as plain text here. HistoryCommand checks it against the series keys and answers an
  // unknown one with status 2.
  history->add_option("--series", series,
                      "only this series: open, zoom, rotate_edges, display_mode_switch, "
                      "regenerations, rotate_shaded");

  CLI::App* runs = app.add_subcommand(
      "runs", "Lists the runs of every machine in time order, from DATE on.");
  StoreOption(runs, options);
  JsonOption(runs, options);
  // The date also stays text until RunsCommand parses it, so a malformed one is reported there,
  // with status 2 as well.
  runs->add_option("--since", since, "YYYY-MM-DD[THH:MM[:SS[.mmm]]], the machines' local time");

  CLI::App* groups = app.add_subcommand(
      "groups",
      "Summarises the fleet by what the machines run now (adapter, driver, renderer): "
      "machines, runs and each series' geometric mean, from the per-segment sums.");
  StoreOption(groups, options);
  JsonOption(groups, options);

  // Must have its default before the option is declared, because capture_default_str reads the
  // variable at that moment to show it in the help.
  int runsAround = kDefaultRunsAroundChange;
  CLI::App* changes = app.add_subcommand(
      "changes",
      "Lists what changed, newest first. A known change (a new adapter, driver, renderer, "
      "OpenGL version, system, host or Kalvor version, model or counts) is judged on the last "
      "N runs before it against the first N after, on every machine it reached; the same "
      "change on many machines is one event, judged once with the machine as the unit: each "
      "machine's log ratio after/before with its standard error, pooled by a random-effects "
      "model (DerSimonian-Laird between-machine variance, Hartung-Knapp t interval with "
      "machines - 1 degrees of freedom), 95 % overall and at 0.05/k for each of the k series. "
      "One machine alone is judged by Welch's t on the logs of its run values. Inside each "
      "segment, steps that no change explains are found by a scan of the last 3 to 20 runs "
      "against up to 30 before them, with a robust scale and widened for correlated runs, at "
      "a threshold calibrated to at most 1 false alarm per 1,000 series-years of 365 runs; "
      "no step is claimed below 10 runs of baseline.");
  StoreOption(changes, options);
  JsonOption(changes, options);
  changes->add_option("--since", since, "only events from DATE on, YYYY-MM-DD[THH:MM[:SS[.mmm]]]");
  changes->add_option("--runs", runsAround, "runs judged on each side of a known change")
      ->capture_default_str();

  CLI::App* exported = app.add_subcommand(
      "export",
      "Writes DIR/runs/YYYY-MM.csv (machine_id, start, segment, then the run values in "
      "seconds: open, zoom, rotate_edges, display_mode_switch, regenerations, rotate_shaded), "
      "DIR/segments.csv (machine_id, segment, first, last, runs, then the configuration "
      "fields), DIR/machines.csv and DIR/changes.csv: UTF-8 with a header row. DIR must be "
      "new or empty.");
  StoreOption(exported, options);
  JsonOption(exported, options);
  // Positional and required, unlike the store, which can come from the environment.
  exported->add_option("DIR", folder, "the folder to write")->required();

  CLI::App* html = app.add_subcommand(
      "html",
      "Writes one self-contained HTML page: the machines grouped by adapter, driver and "
      "renderer, each group's series over time with the configuration changes marked, and "
      "each machine's segments and runs on demand.");
  // No JsonOption follows, so html refuses --json as an unknown option.
  StoreOption(html, options);
  html->add_option("OUT", page, "the page to write")->required();

  try {
    // CallForHelp is itself a kind of ParseError, so its handler has to come first. The other way
    // round, --help would end as an error with status 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Once a command has been recognised, app.help() gives that command's help, so "history
    // --help" describes history and not the whole program.
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& error) {
    // Errors go to standard error, which keeps standard output clear for scripts that read JSON
    // from it.
    std::cerr << kProgram << ": " << error.what() << " (see --help)\n";
    return 2;
  }
  // Answered before the checks for a command and a store, so --version works with neither.
  if (version) {
    std::cout << kProgram << " " << KALVOR_VERSION << "\n";
    return 0;
  }
  // Called without arguments, get_subcommands returns the commands that were parsed, not those
  // declared.
  if (app.get_subcommands().empty()) {
    std::cerr << kProgram << ": a command is needed: add, machines, history, runs, groups, "
                             "export or html (see --help)\n";
    return 2;
  }
  // --store wins and the environment is read only in its absence. A KALVOR_STORE that is set but
  // empty counts as unset, so both cases end with the same message and status 2.
  if (options.store.empty()) {
    const char* store = std::getenv("KALVOR_STORE");
    if (store == nullptr || *store == '\0')
      return Message(2, "no store: give --store or set KALVOR_STORE (see --help)");
    // Copies the text into the std::string, so later use does not depend on the environment's own
    // buffer.
    options.store = store;
  }
  // Exactly one command has been parsed by now, so the order of these tests does not matter.
  if (add->parsed()) return AddCommand(options, paths);
  if (machines->parsed()) return MachinesCommand(options);
  if (history->parsed()) return HistoryCommand(options, machine, series);
  if (runs->parsed()) return RunsCommand(options, since);
  if (groups->parsed()) return GroupsCommand(options);
  if (changes->parsed()) return ChangesCommand(options, since, runsAround);
  if (exported->parsed()) return ExportCommand(options, folder);
  // Only html is left at this point, which is why it has no test. A new command needs its own line
  // above this one, or it would end up writing a page.
  return HtmlCommand(options, page);
}
