#include "hostkit/host_kit.h"

#include <chrono>
#include <cstdarg>

#include "hostkit/host_os.h"
#include "platform/cp1251.h"

int RunPlugin(const char* path, std::FILE* trace) {
  PluginLibrary plugin;
  std::string error;
  if (!LoadPlugin(path, &plugin, &error)) {
    std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
    return 3;
  }
  char param[1] = {'\0'};
  int retcode = 0;
  plugin.ufsta(param, &retcode, 0);
  const int unload = plugin.ufusr_ask_unload();
  TraceLine(trace, "ufusr_ask_unload -> %d", unload);
  if (unload != 3) UnloadPlugin(&plugin);
  TraceLine(trace, "exit");
  return 0;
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
