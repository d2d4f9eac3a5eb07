// The stand-in host: loads the plug-in the way the CAD host does, calls its
// start-up entry and honours its unload answer. Every host call can be
// given a result code and a duration, and all of them can be traced.
#include <CLI/CLI.hpp>
#include <string>

#include "standin/host_state.h"

namespace kalvor {

namespace {

const char kDescription[] =
    "Loads PLUGIN, calls its start-up entry ufsta once, then asks ufusr_ask_unload\n"
    "when it may be unloaded: 3 keeps it until the host exits.";

const char kFooter[] =
    "Display modes: UF_VIEW_ask_visualization reports the current mode (1 at start),\n"
    "UF_VIEW_set_visualization sets it.\n"
    "\n"
    "Exit status: 0 when the run is done; 1 when a host call reported a failure or\n"
    "the trace could not be written (each is named on standard error after the run);\n"
    "2 for a wrong command line; 3 when the plug-in cannot be loaded.";

// KEY=VALUE split at the first '='; false without one.
bool Split(const std::string& pair, std::string* key, std::string* value) {
  const size_t equals = pair.find('=');
  if (equals == std::string::npos) return false;
  *key = pair.substr(0, equals);
  *value = pair.substr(equals + 1);
  return true;
}

void SetMessages(const std::vector<std::string>& pairs) {
  for (const std::string& pair : pairs) {
    std::string number, text;
    int code = 0;
    if (!Split(pair, &number, &text) || !ParseWholeInt(number, &code)) {
      throw CLI::ValidationError("--message", "needs N=TEXT with a whole number N, not " + pair);
    }
    Standin().messages[code] = text;
  }
}

void SetDurations(const std::vector<std::string>& pairs) {
  for (const std::string& pair : pairs) {
    std::string call, number;
    int ms = 0;
    if (!Split(pair, &call, &number) || !IsOperation(call) || !ParseWholeInt(number, &ms) ||
        ms < 0) {
      throw CLI::ValidationError(
          "--spend", "needs CALL=MS with a known call and whole milliseconds, not " + pair);
    }
    Standin().spendMs[call] = ms;
  }
}

// The stand-in's own options: result codes, failure texts and durations.
void AddStandinOptions(CLI::App& app) {
  StandinState& state = Standin();
  app.add_option("--init-code", state.initializeCode, "UF_initialize returns N")->type_name("N");
  app.add_option("--term-code", state.terminateCode, "UF_terminate returns N")->type_name("N");
  app.add_option("--call-code", state.callCode, "every other API call returns N; the run\ngoes on")
      ->type_name("N");
  app.add_option_function<std::vector<std::string>>(
         "--message", SetMessages,
         "UF_get_fail_message gives TEXT for code N;\na code without a text leaves the "
         "caller's\nbuffer as it is (repeatable)")
      ->type_name("N=TEXT")
      ->allow_extra_args(false);
  app.add_option_function<std::vector<std::string>>(
         "--spend", SetDurations,
         "each call of CALL spends at least MS\nmilliseconds; CALL is open, zoom, rotate,\n"
         "visualize or regenerate (repeatable)")
      ->type_name("CALL=MS")
      ->allow_extra_args(false);
}

}  // namespace

}  // namespace kalvor

int main(int argc, char** argv) {
  kalvor::StandinState& state = kalvor::Standin();
  return kalvor::RunHostProgram(argc, argv,
                                {"kalvor-standin", kalvor::kDescription, kalvor::kFooter,
                                 &state.fileBox, &state.calls, kalvor::AddStandinOptions, nullptr});
}
