#include "hostkit/host_kit.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cstdarg>

#include "hostkit/host_os.h"
#include "kalvor_version.h"

namespace {

typedef void (*StartEntry)(char*, int*, int);
typedef int (*UnloadEntry)(void);

int RunPlugin(const char* program, const char* path, std::FILE* trace) {
  std::string error;
  void* library = OpenLibrary(path, &error);
  if (library == nullptr) {
    PrintText(stderr, std::string(program) + ": cannot load the plug-in: " + error + "\n",
              TextEncoding::kHost);
    return 3;
  }
  const auto ufsta = reinterpret_cast<StartEntry>(FindSymbol(library, "ufsta"));
  const auto ufusr_ask_unload =
      reinterpret_cast<UnloadEntry>(FindSymbol(library, "ufusr_ask_unload"));
  if (ufsta == nullptr || ufusr_ask_unload == nullptr) {
    PrintText(
        stderr,
        std::string(program) + ": " + path + " does not export both ufsta and ufusr_ask_unload\n",
        TextEncoding::kHost);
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

// Where the values of the options every host has land.
struct SharedOptions {
  std::string pluginPath;
  std::string tracePath;
};

void AddSharedOptions(CLI::App& app, const HostProgram& program, SharedOptions* options) {
  app.set_help_flag("-h,--help", "show this text");
  app.set_version_flag("--version", std::string(program.name) + " " KALVOR_VERSION,
                       "show the program's version");
  FileBoxAnswer* fileBox = program.fileBox;
  CLI::Option* file =
      app.add_option_function<std::string>(
             "--file",
             [fileBox](const std::string& path) {
               if (path.empty() || path.size() > kMaxFileName) {
                 throw CLI::ValidationError(
                     "--file", "needs a path of 1 to " + std::to_string(kMaxFileName) + " bytes");
               }
               *fileBox = {true, path};
             },
             "answer the file box with PATH (at most 254 bytes)")
          ->type_name("PATH");
  app.add_flag_callback(
         "--cancel",
         [fileBox]() {
           *fileBox = {true, ""};
         },
         "answer the file box with no file\n(neither: asked at a prompt when standard\n"
         "input is a terminal, else no file)")
      ->excludes(file);
  app.add_option("--trace", options->tracePath,
                 "write every host call, its arguments, its\nresult and the microseconds it "
                 "really\nspent to FILE")
      ->type_name("FILE");
  program.addOwnOptions(app);
  app.add_option("PLUGIN", options->pluginPath,
                 std::string("the plug-in to load (") + kPluginFileName + ")")
      ->type_name("")
      ->required();
}

int CommandLineError(const HostProgram& program, const std::string& message) {
  PrintText(stderr, std::string(program.name) + ": " + message + "\n(see --help)\n",
            TextEncoding::kHost);
  return 2;
}

}  // namespace

int RunHostProgram(int argc, char** argv, const HostProgram& program) {
  CLI::App app(program.description, program.name);
  // One set of conventions everywhere: "/x" is a path, not an option.
  app.allow_windows_style_options(false);
  app.footer(program.footer);
  SharedOptions options;
  AddSharedOptions(app, program, &options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& answered) {
    // --help and --version: their text on standard output.
    return app.exit(answered);
  } catch (const CLI::ParseError& wrong) {
    return CommandLineError(program, wrong.what());
  }
  if (!options.tracePath.empty()) {
    *program.trace = std::fopen(options.tracePath.c_str(), "wb");
    if (*program.trace == nullptr) {
      return CommandLineError(program, "cannot write the trace " + options.tracePath);
    }
  }
  int code = RunPlugin(program.name, options.pluginPath.c_str(), *program.trace);
  if (*program.trace != nullptr) std::fclose(*program.trace);
  *program.trace = nullptr;
  if (code == 0 && program.failedCalls->Any()) {
    program.failedCalls->Report(program.name, stderr);
    code = 1;
  }
  return code;
}

std::string AnswerFileBox(const FileBoxAnswer& answer, const char* prompt, const char* title) {
  if (answer.answered) return answer.path.size() <= kMaxFileName ? answer.path : std::string();
  if (!StdinIsTerminal()) return std::string();
  return AskFileName(stdin, stdout, prompt, title);
}

std::string AskFileName(std::FILE* in, std::FILE* out, const char* prompt, const char* title) {
  PrintText(out, std::string(title) + "\n", TextEncoding::kCp1251);
  for (;;) {
    PrintText(out, std::string(prompt) + ": ", TextEncoding::kCp1251);
    std::fflush(out);
    std::string path;
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') path += static_cast<char>(c);
    if (!path.empty() && path.back() == '\r') path.pop_back();
    if (path.size() <= kMaxFileName) return path;
    PrintText(out,
              "The path has " + std::to_string(path.size()) + " bytes; the file box holds " +
                  std::to_string(kMaxFileName) +
                  ". Give a shorter one, or an empty line for "
                  "no file.\n",
              TextEncoding::kHost);
    if (c == EOF) return std::string();
  }
}

void CFailedCalls::Note(const char* call, int code, const std::string& text) {
  for (Failure& failure : m_calls) {
    if (failure.call == call && failure.code == code) {
      ++failure.times;
      return;
    }
  }
  m_calls.push_back({call, code, text, 1});
}

void CFailedCalls::Report(const char* program, std::FILE* stream) const {
  for (const Failure& failure : m_calls) {
    std::string line = std::string(program) + ": " + failure.call + " failed with code " +
                       std::to_string(failure.code);
    if (failure.times > 1) line += " (" + std::to_string(failure.times) + " calls)";
    if (!failure.text.empty()) line += ": " + failure.text;
    PrintText(stream, line + "\n", TextEncoding::kHost);
  }
}

bool ParseWholeInt(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  const std::from_chars_result parsed = std::from_chars(text.data(), end, *value);
  return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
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
