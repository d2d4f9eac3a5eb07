#include "hostkit/host_kit.h"

#include <chrono>
#include <cstdarg>

#include "hostkit/host_os.h"
#include "platform/cp1251.h"

namespace {

typedef void (*StartEntry)(char*, int*, int);
typedef int (*UnloadEntry)(void);

int RunPlugin(const char* path, std::FILE* trace) {
  std::string error;
  void* library = OpenLibrary(path, &error);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
    return 3;
  }
  const auto ufsta = reinterpret_cast<StartEntry>(FindSymbol(library, "ufsta"));
  const auto ufusr_ask_unload =
      reinterpret_cast<UnloadEntry>(FindSymbol(library, "ufusr_ask_unload"));
  if (ufsta == nullptr || ufusr_ask_unload == nullptr) {
    std::fprintf(stderr, "%s does not export both ufsta and ufusr_ask_unload\n", path);
    CloseLibrary(library);
    return 3;
  }
  char param[1] = {'\0'};
  int retcode = 0;
  ufsta(param, &retcode, 0);
  const int unload = ufusr_ask_unload();
  TraceLine(trace, "ufusr_ask_unload -> %d", unload);
  if (unload != 3) CloseLibrary(library);
  TraceLine(trace, "exit");
  return 0;
}

int UsageError(const HostProgram& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n(see --help)\n", program.name, message.c_str());
  return 2;
}

}  // namespace

int RunHostProgram(int argc, char** argv, const HostProgram& program) {
  const char* pluginPath = nullptr;
  const char* tracePath = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    std::string error;
    if (option == "--help") {
      std::fputs(program.usage, stdout);
      return 0;
    } else if (option == "--cancel") {
      *program.fileBox = {true, ""};
    } else if (option == "--file" && hasValue) {
      *program.fileBox = {true, argv[++i]};
      if (program.fileBox->path.empty() || program.fileBox->path.size() > kMaxFileName) {
        return UsageError(program, "--file needs a path of 1 to 254 bytes");
      }
    } else if (option == "--trace" && hasValue) {
      tracePath = argv[++i];
    } else if (hasValue && program.ownOption(option, argv[i + 1], &error)) {
      if (!error.empty()) return UsageError(program, error);
      ++i;
    } else if (option.size() > 1 && option[0] == '-') {
      return UsageError(program, "unknown option or missing value: " + option);
    } else if (pluginPath == nullptr) {
      pluginPath = argv[i];
    } else {
      return UsageError(program, "one plug-in only");
    }
  }
  if (pluginPath == nullptr) return UsageError(program, "no plug-in named");
  if (tracePath != nullptr) {
    *program.trace = std::fopen(tracePath, "wb");
    if (*program.trace == nullptr)
      return UsageError(program, std::string("cannot write ") + tracePath);
  }
  const int code = RunPlugin(pluginPath, *program.trace);
  if (*program.trace != nullptr) std::fclose(*program.trace);
  *program.trace = nullptr;
  return code;
}

std::string AnswerFileBox(const FileBoxAnswer& answer, const char* prompt, const char* title) {
  if (answer.answered) return answer.path.size() <= kMaxFileName ? answer.path : std::string();
  if (!StdinIsTerminal()) return std::string();
  std::printf("%s\n%s: ", Cp1251ToUtf8(title).c_str(), Cp1251ToUtf8(prompt).c_str());
  std::fflush(stdout);
  char line[1024];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return std::string();
  std::string path(line);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path.size() <= kMaxFileName ? path : std::string();
}

void TraceLine(std::FILE* trace, const char* format, ...) {
  if (trace == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(trace, format, args);
  va_end(args);
  std::fputc('\n', trace);
  std::fflush(trace);
}

long long NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Quoted(const char* text) {
  return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}
