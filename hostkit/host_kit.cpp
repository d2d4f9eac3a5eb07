/*
 * Carries a host program from its command line to its exit code. RunHostProgram parses the options
 * into SharedOptions and the program's FileBoxAnswer, refuses what cannot work before the plug-in
 * is loaded, then has RunPlugin load it and call its entries. The call record passed in with the
 * program collects the run; its trace is written and its failures are reported only after the
 * plug-in returns. AnswerFileBox and ShowStatus serve the host while the plug-in runs.
 */
#include "hostkit/host_kit.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "hostkit/host_os.h"
#include "hostkit/messages.h"
#include "kalvor_version.h"
#include "text/cp1251.h"

namespace kalvor {

namespace {

// FindSymbol returns an untyped pointer, so nothing checks these signatures against the plug-in;
// they have to match what it exports.
typedef void (*StartEntry)(char*, int*, int);
typedef int (*UnloadEntry)(void);

// path in UTF-8 on Windows, as OpenLibrary takes it.
int RunPlugin(const char* program, const std::string& path, CCallRecord& calls) {
  std::string error;
  void* library = OpenLibrary(path.c_str(), &error);
  if (library == nullptr) {
    Tell(program, "cannot load the plug-in: " + error, TextEncoding::kUtf8);
    return 3;
  }
  const auto ufsta = reinterpret_cast<StartEntry>(FindSymbol(library, "ufsta"));
  const auto ufusr_ask_unload =
      reinterpret_cast<UnloadEntry>(FindSymbol(library, "ufusr_ask_unload"));
  // Both entries are looked up before either is called, so a library that lacks one is refused
  // without having run its start-up entry.
  if (ufsta == nullptr || ufusr_ask_unload == nullptr) {
    Tell(program, path + " does not export both ufsta and ufusr_ask_unload", TextEncoding::kUtf8);
    CloseLibrary(library);
    return 3;
  }
  char param[1] = {'\0'};
  int retcode = 0;
  ufsta(param, &retcode, 0);
  const int unload = ufusr_ask_unload();
  calls.Trace("ufusr_ask_unload -> " + std::to_string(unload));
  if (unload != 3) CloseLibrary(library);
  // Traced after the library is closed, so that a line traced while it unloads stands before this
  // one.
  calls.Trace("exit");
  return 0;
}

// Where the values of the options every host has land.
struct SharedOptions {
  // In UTF-8 on Windows, as OpenLibrary takes it.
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
               // An empty path is refused because it already means "no file", which is what
               // --cancel gives. The limit counts bytes, not characters: 254 and the terminator
               // fill the caller's 255.
               if (path.empty() || path.size() > kMaxFileName) {
                 throw CLI::ValidationError(
                     "--file", "needs a path of 1 to " + std::to_string(kMaxFileName) + " bytes");
               }
               *fileBox = {true, path};
             },
             "answer the file box with PATH (at most 254 bytes)")
          ->type_name("PATH");
  // Answered with an empty path differs from not answered: the first gives no file at once, the
  // second lets AnswerFileBox ask at a terminal.
  app.add_flag_callback(
         "--cancel",
         [fileBox]() {
           *fileBox = {true, ""};
         },
         "answer the file box with no file\n(neither: asked at a prompt when standard\n"
         "input is a terminal, else no file)")
      ->excludes(file);
  app.add_option("--trace", options->tracePath,
                 "write every host call, its arguments, its\nresult, the microseconds it really "
                 "spent\nand when it started and ended (nanoseconds\nof the host's clock) to "
                 "FILE, after the run")
      ->type_name("FILE");
  program.addOwnOptions(app);
  // Set before the PLUGIN option is added, because its help text quotes this default; it stays in
  // force when no path is given.
  options->pluginPath = DefaultPlugin();
  // The command line is in the host's encoding.
  app.add_option_function<std::string>(
         "PLUGIN",
         [options](const std::string& path) {
           options->pluginPath = ToUtf8(path, TextEncoding::kHost);
         },
         "the plug-in to load (default:\n" + options->pluginPath + ")")
      ->type_name("");
}

int CommandLineError(const HostProgram& program, const std::string& message,
                     TextEncoding encoding = TextEncoding::kHost) {
  Tell(program.name, message, encoding);
  PrintText(ConsoleStream::kError, "(see --help)\n", TextEncoding::kHost);
  return 2;
}

}  // namespace

int RunHostProgram(int argc, char** argv, const HostProgram& program) {
  CLI::App app(program.description, program.name);
  // One set of conventions everywhere: "/x" is a path, not an option.
  app.allow_windows_style_options(false);
  app.footer(program.footer +
             "\n\nText goes to standard output and error in UTF-8; a Windows console\n"
             "gets it as its characters, whatever its code page.");
  SharedOptions options;
  AddSharedOptions(app, program, &options);
  // CLI11 reports --help and --version as exceptions derived from ParseError, so their handlers
  // must stand before the general one, or both would end with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Its one outside text is the default plug-in's path, in UTF-8.
    PrintText(ConsoleStream::kOutput, app.help(), TextEncoding::kUtf8);
    return 0;
  } catch (const CLI::CallForVersion&) {
    PrintText(ConsoleStream::kOutput, app.version() + "\n", TextEncoding::kHost);
    return 0;
  } catch (const CLI::ParseError& wrong) {
    return CommandLineError(program, wrong.what());
  }
  // A name the host's narrow text cannot hold would reach the plug-in as
  // another one, and its runs would be taken for another model's.
  const std::string unheld = UnheldFileBoxAnswer(GivenArguments(argc, argv));
  if (!unheld.empty()) {
    return CommandLineError(program,
                            "--file: " + unheld +
                                " has characters that the system's ANSI code page "
                                "lacks, and the host would pass them as question "
                                "marks: rename the file or its folders, or run in a "
                                "locale whose code page has them",
                            TextEncoding::kUtf8);
  }
  // What the options ask for is made first, the trace (which replaces a
  // file) last, so that a refusal leaves no file behind.
  if (program.prepare) {
    const std::string refused = program.prepare();
    if (!refused.empty()) return CommandLineError(program, refused);
  }
  std::FILE* trace = nullptr;
  if (!options.tracePath.empty()) {
    // Binary mode keeps the line ends as a plain LF on Windows too. Opening before the run means a
    // path that cannot be written is refused before the plug-in does any work.
    trace = std::fopen(options.tracePath.c_str(), "wb");
    if (trace == nullptr) {
      return CommandLineError(
          program, "cannot write the trace " + options.tracePath + ": " + std::strerror(errno));
    }
  }
  int code = RunPlugin(program.name, options.pluginPath, *program.calls);
  program.calls->WriteTrace(trace, options.tracePath);
  // Report stands first in the condition so that it runs whatever the code is; a code of 3 from
  // RunPlugin is kept and not lowered to 1.
  if (program.calls->Report(program.name) && code == 0) code = 1;
  return code;
}

std::string DefaultPlugin() {
  // UTF-8 paths, which Windows reads as wide text (elsewhere the bytes).
  const std::filesystem::path folder = std::filesystem::u8path(ProgramFolder());
  std::string installed;
  for (const char* relative : {KALVOR_INSTALLED_PLUGIN_FOLDER, KALVOR_BUILT_PLUGIN_FOLDER}) {
    const std::filesystem::path path = (folder / relative / kPluginFileName).lexically_normal();
    // Remembers the first candidate, the installed place, as the result when neither file exists.
    if (installed.empty()) installed = path.u8string();
    // With an error code the check does not throw: a folder that cannot be read counts as having
    // no plug-in, and the search goes on.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) return path.u8string();
  }
  return installed;
}

std::string AnswerFileBox(const FileBoxAnswer& answer, const char* prompt, const char* title) {
  // A given path over the limit becomes "no file" and is not cut, since a cut path would name
  // another file.
  if (answer.answered) return answer.path.size() <= kMaxFileName ? answer.path : std::string();
  if (!StdinIsTerminal()) return std::string();
  return AskFileName(
      stdin,
      [](const std::string& utf8) { PrintText(ConsoleStream::kOutput, utf8, TextEncoding::kUtf8); },
      prompt, title);
}

std::string AskFileName(std::FILE* in, const std::function<void(const std::string&)>& show,
                        const char* prompt, const char* title) {
  show(Cp1251ToUtf8(title) + "\n");
  for (;;) {
    show(Cp1251ToUtf8(prompt) + ": ");
    std::string path;
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') path += static_cast<char>(c);
    // Dropped before the length check, so a line of 254 bytes that ends in CR LF still fits.
    if (!path.empty() && path.back() == '\r') path.pop_back();
    // Also takes an empty line, and a last line that ends without a line feed.
    if (path.size() <= kMaxFileName) return path;
    show("The path has " + std::to_string(path.size()) + " bytes; the file box holds " +
         std::to_string(kMaxFileName) + ". Give a shorter one, or an empty line for no file.\n");
    // Reached only after a path that was too long. With the input at its end, asking again could
    // get no new answer.
    if (c == EOF) return std::string();
  }
}

void ShowStatus(const char* message) {
  PrintText(ConsoleStream::kOutput, "[status] " + Escaped(message) + "\n", TextEncoding::kHost);
}

// Walks the arguments by the same rules as the option parser and returns the first --file value
// that argv could not hold. For "--file=a.prt" the value is what follows the equals sign.
std::string UnheldFileBoxAnswer(const std::vector<GivenArgument>& arguments) {
  const std::string option = "--file";
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& text = arguments[i].utf8;
    // After "--" the arguments are positional, so a later "--file" is not the option.
    if (text == "--") break;
    if (text == option && i + 1 < arguments.size()) {
      if (!arguments[i + 1].held) return arguments[i + 1].utf8;
      // Skips the value just checked, so that a file itself named "--" or "--file" is not taken
      // for an option.
      ++i;
    } else if (text.compare(0, option.size() + 1, option + "=") == 0 && !arguments[i].held) {
      return text.substr(option.size() + 1);
    }
  }
  return std::string();
}

// from_chars takes no leading space or plus sign. "12px" stops at the p and is refused, though
// value already holds 12; "2147483648" is out of range for a 32-bit int and leaves value as it
// was. Callers should use value only when the result is true.
bool ParseWholeInt(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  const std::from_chars_result parsed = std::from_chars(text.data(), end, *value);
  return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

}  // namespace kalvor
