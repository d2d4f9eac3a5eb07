// The stand-in host: loads the plug-in the way the CAD host does, calls its
// start-up entry and honours its unload answer. Every host call can be
// given a result code and a duration, and all of them can be traced.
#include <cstdlib>
#include <string>

#include "standin/host_state.h"

namespace {

const char kUsage[] =
    "usage: kalvor-standin [options] PLUGIN\n"
    "\n"
    "Loads PLUGIN (kalvor.so), calls its start-up entry ufsta once, then asks\n"
    "ufusr_ask_unload when it may be unloaded: 3 keeps it until the host exits.\n"
    "\n"
    "The file box:\n"
    "  --file PATH          answer it with PATH (at most 254 bytes)\n"
    "  --cancel             answer it with no file\n"
    "  (neither: asked at a prompt when standard input is a terminal,\n"
    "   else no file)\n"
    "\n"
    "Results and durations:\n"
    "  --init-code N        UF_initialize returns N\n"
    "  --term-code N        UF_terminate returns N\n"
    "  --call-code N        every other API call returns N; the run goes on\n"
    "  --message N=TEXT     UF_get_fail_message gives TEXT for code N; a code\n"
    "                       without a text leaves the caller's buffer as it is\n"
    "  --spend CALL=MS      each call of CALL spends MS milliseconds; CALL is\n"
    "                       open, zoom, rotate, visualize or regenerate\n"
    "\n"
    "  --trace FILE         write every host call, its arguments, its result\n"
    "                       and the microseconds it really spent to FILE\n"
    "  --help               show this text\n"
    "\n"
    "Display modes: UF_VIEW_ask_visualization reports the current mode (1 at\n"
    "start), UF_VIEW_set_visualization sets it.\n";

bool ParseInt(const char* text, int* value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L) {
    return false;
  }
  *value = static_cast<int>(parsed);
  return true;
}

bool IsCallName(const std::string& name) {
  return name == "open" || name == "zoom" || name == "rotate" || name == "visualize" ||
         name == "regenerate";
}

// The stand-in's own options; false for any other.
bool StandinOption(const std::string& option, const std::string& value, std::string* error) {
  StandinState& state = Standin();
  int number = 0;
  if (option == "--init-code" || option == "--term-code" || option == "--call-code") {
    if (!ParseInt(value.c_str(), &number)) *error = option + " needs an integer";
    (option == "--init-code"   ? state.initializeCode
     : option == "--term-code" ? state.terminateCode
                               : state.callCode) = number;
    return true;
  }
  if (option != "--message" && option != "--spend") return false;
  const size_t equals = value.find('=');
  const std::string key = value.substr(0, equals);
  if (option == "--message") {
    if (equals == std::string::npos || !ParseInt(key.c_str(), &number)) {
      *error = "--message needs N=TEXT";
    } else {
      state.messages[number] = value.substr(equals + 1);
    }
  } else if (equals == std::string::npos || !IsCallName(key) ||
             !ParseInt(value.c_str() + equals + 1, &number) || number < 0) {
    *error = "--spend needs CALL=MS with a known call";
  } else {
    state.spendMs[key] = number;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  return RunHostProgram(
      argc, argv, {"kalvor-standin", kUsage, &Standin().fileBox, &Standin().trace, StandinOption});
}
