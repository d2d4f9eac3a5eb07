// kalvor-report: reads Kalvor.log files and tells what they say, and whether
// one label's runs differ from the baseline's beyond noise.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "console/console_text.h"
#include "kalvor_version.h"
#include "report/console_output.h"
#include "report/input/file_buffer.h"
#include "report/input/log_parser.h"
#include "report/input/run_records_input.h"
#include "report/model/analysis.h"
#include "report/model/worker_threads.h"
#include "report/output_paths.h"
#include "report/views/display_text.h"
#include "report/views/excel_style.h"
#include "report/views/exports.h"
#include "report/views/page_reports.h"
#include "report/views/spreadsheet.h"
#include "report/views/svg_plot.h"
#include "report/views/text_report.h"
#include "report/views/text_wrap.h"
#include "report/words/language.h"
#include "report/words/notes.h"
#include "report/words/report_words.h"
#include "text/utf8.h"

using namespace kalvor;

namespace {

// Starts each line of Message and --version, and serves as argv[0] for the parser, which reads no
// option from it.
const char kProgram[] = "kalvor-report";
// Help and messages fit a console of this many columns.
const size_t kColumns = 80;
// Option descriptions start after this many characters, so HelpText wraps them to 80 - 24 = 56.
const size_t kOptionColumn = 24;

const char kUsage[] =
    "Usage: kalvor-report [OPTIONS] [FILE...]\n"
    "       kalvor-report [OPTIONS] --label NAME=FILE --label NAME=FILE...\n";

// One entry is one paragraph: HelpText passes it whole to Tr and then wraps it, so an entry needs
// no line breaks of its own.
const char* const kDescription[] = {
    "Reads Kalvor.log files (Windows-1251; lines in UTF-8 are read as such) and "
    "shows each run and each series: open, zoom, rotation of the edges, "
    "display-mode switch (the first render measurement), regenerations (the "
    "others) and rotation of the shaded model. With no FILE it reads Kalvor.log "
    "in the current folder.",
    "With several logs it compares each label against the baseline (the first, "
    "or --baseline) with the run as the unit: a run's value of a series is the "
    "median of its measurements; Welch's t test on the logs of the run values "
    "gives the ratio of geometric means, its 95 % interval and p, and a "
    "difference is declared exactly when the interval excludes 1. The headline "
    "is the overall figure, each run's mean log over the series, tested the "
    "same way; the per-series lines are secondary, with Bonferroni's "
    "simultaneous intervals (each at 1 - 0.05/k for k series).",
    "Only complete, undamaged runs enter the tests (a run whose summary does not "
    "hold what it announces, or whose records are mixed with another run's, is "
    "damaged). Open, zoom and the display-mode switch are one per run. A run's "
    "first rotation and regeneration is its warm-up, shown apart and left out "
    "of the tests when the run has more. Measurements outside Tukey's fences "
    "are flagged and kept.",
    "Logs keep their command-line order. --csv FILE writes FILE (one row per "
    "measurement), FILE-runs, FILE-series and FILE-comparison; --excel FILE.csv writes the "
    "comparisons and runs for a spreadsheet in the locale's list separator and "
    "decimal symbol, with a byte-order mark. The whole command line is "
    "checked, outputs against each other and against the logs, before anything "
    "is written; the logs are only read. On a Windows console text is shown as "
    "characters in any code page; redirected to a file or pipe it is UTF-8.",
    "By default the report ends with a summary: each label against the baseline, the "
    "series that differ or are the same within the margin, and what each label measured; "
    "--details adds every table before it. With output files the console shows the notes, "
    "the summary and each file written. The report speaks the user's language (Russian or "
    "English), or the one --lang names; JSON and CSV are always in English.",
    "Exit status: 0 done, 1 an input or output failed, 2 a wrong command line.",
};

// Any bytes as text a terminal shows as they are.
constexpr auto& Shown = TerminalText;

// A message on standard error, made of text of ours and Shown() pieces,
// within kColumns; returns status, for the exit code it goes with.
int Message(int status, const std::string& message) {
  kalvor::WriteText(kalvor::ConsoleStream::kError,
                    Wrap(std::string(kProgram) + ": " + message, kColumns, 4, true));
  // Handing the status back lets a caller end with "return Message(2, ...)"; warnings and notes
  // pass 0 and ignore it.
  return status;
}

// The options, then the description, each line within kColumns.
std::string HelpText(const CLI::App& app) {
  std::string help = std::string(Tr(kUsage)) + "\n" + Tr("Options:") + "\n";
  // Builds one block per option: the names in the left column, the wrapped description in the
  // right one.
  for (const CLI::Option* option : app.get_options()) {
    // With these arguments get_name lists the short and long names joined by commas. The
    // positional option has no dashed name, so it is shown as in the usage text.
    std::string names = option->get_positional() ? "FILE..." : option->get_name(false, true);
    // "-h,--help" as "-h, --help".
    for (size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma))
      names.insert(++comma, " ");
    // An option of type size 0 takes no value, so its names stand alone.
    if (option->get_type_size() != 0 && !option->get_positional())
      names += " " + option->get_type_name();
    const std::string description =
        Wrap(Tr(option->get_description().c_str()), kColumns - kOptionColumn, 0);
    const std::string lead = "  " + names;
    // At least two spaces must separate names and description. "  --csv FILE" has 12 characters
    // and gets 12 spaces; a lead of 22 just fits, and one of 23 stands on a line of its own with
    // the description starting below it.
    std::string column = lead.size() + 2 <= kOptionColumn
                             ? lead + std::string(kOptionColumn - lead.size(), ' ')
                             : lead + "\n" + std::string(kOptionColumn, ' ');
    // Copies the description line by line, each with its line break. This relies on Wrap ending
    // the last line with a break too: without one, npos + 1 would make end 0 and the loop would
    // start over.
    for (size_t start = 0; start < description.size();) {
      const size_t end = description.find('\n', start) + 1;
      help += column + description.substr(start, end - start);
      // The names go before the first line; the lines after it are indented by blanks alone.
      column = std::string(kOptionColumn, ' ');
      start = end;
    }
  }
  for (const char* paragraph : kDescription) help += "\n" + Wrap(Tr(paragraph), kColumns, 0);
  help += "\n" + Wrap(Tr("How the runs are compared:"), kColumns, 0) +
          Wrap(Tr(kMethodText), kColumns, 0);
  return help;
}

// A file of ours open through stdio, closed when it goes.
struct FileCloser {
  // unique_ptr does not call its deleter for a null pointer, so a failed open does not reach
  // fclose. The result of closing is dropped here, which suits reading; WriteOutput closes its
  // file by hand because there the result matters.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenedFile = std::unique_ptr<std::FILE, FileCloser>;

// Reads one log; false when it is no log to report on. What it has to say
// goes to messages, for the reader in the logs' order.
bool ReadInput(const std::string& label, const std::string& path, LabelledLog* log,
               std::vector<std::string>* messages) {
  // The escaped form is for messages; the file is opened by the path as given.
  const std::string shown = Shown(path);
  std::string reason;
  OpenedFile file(kalvor::OpenFile(path, "rb", &reason));
  std::error_code error;
  // Whether a folder can be opened as a file depends on the platform. This catches the one that
  // fails to open, KindOf below the one that opens. The error argument keeps is_directory from
  // throwing; if it fails, the general message follows.
  if (file == nullptr && std::filesystem::is_directory(std::filesystem::u8path(path), error)) {
    messages->push_back(Say("{}: is a folder; give the Kalvor.log inside it", shown));
    return false;
  }
  if (file == nullptr) {
    messages->push_back(Say("cannot read {}: {}", shown, reason));
    return false;
  }
  // The kind is settled before the first read, since reading a device could wait for input that
  // does not come.
  switch (kalvor::KindOf(file.get())) {
    case kalvor::FileKind::kFolder:
      messages->push_back(Say("{}: is a folder; give the Kalvor.log inside it", shown));
      return false;
    case kalvor::FileKind::kDevice:
      messages->push_back(Say("{}: is a device, not a log; give a Kalvor.log file", shown));
      return false;
    default:
      break;
  }
  CFileBuffer buffer(file.get());
  std::istream in(&buffer);
  // peek leaves the byte in the buffer, so ReadLog still starts at the beginning of the log.
  if (in.peek() == std::istream::traits_type::eof()) {
    messages->push_back(Say("{}: is empty", shown));
    return false;
  }
  // One text of the label and path in every output, whatever bytes they were given in.
  errno = 0;
  *log = {kalvor::DecodeUtf8OrCp1251(label), kalvor::DecodeUtf8OrCp1251(path), ReadLog(in)};
  // To ReadLog a failed read looks like the end of the input, so the check comes after it: a log
  // cut short by an error is refused instead of being reported as if it were whole.
  if (in.bad() || std::ferror(file.get())) {
    messages->push_back(Say("cannot read {} to its end: {}", shown, std::strerror(errno)));
    return false;
  }
  const ParsedLog& parsed = log->log;
  if (parsed.runs.empty()) {
    // Said first and once: a file of other text is no log, not a list of faults.
    messages->push_back(
        Say("{}: holds no run; {} lines are not part of a run (is it a Kalvor.log?)", shown,
            parsed.warningCount));
    return false;
  }
  for (const Warning& warning : parsed.warnings) {
    messages->push_back(shown + ":" + std::to_string(warning.line) + ": " + Shown(warning.text));
  }
  // warningCount counts the warnings found, while the list holds those that were kept. With 70
  // counted and 50 kept, for example, the message speaks of 20 more.
  const auto hidden = parsed.warningCount - static_cast<std::int64_t>(parsed.warnings.size());
  if (hidden > 0) messages->push_back(Say("{}: {} more warnings not shown", shown, hidden));
  // Lines of plain ASCII are the same in both encodings and are in neither count, so a log without
  // other characters gets no message here, and "the other" lines are those that needed
  // Windows-1251.
  if (parsed.utf8Lines > 0) {
    messages->push_back(
        Say("{}: {} lines are UTF-8 rather than Windows-1251 (saved again by an "
            "editor?); read as UTF-8",
            shown, parsed.utf8Lines) +
        (parsed.cp1251Lines > 0 ? Say(", the other {} as Windows-1251", parsed.cp1251Lines) : ""));
  }
  return true;
}

// Writes one output; false with a message when it was not written whole.
bool WriteOutput(const OutputFile& output) {
  if (output.path == "-") {
    CConsoleOutput buffer;
    std::ostream out(&buffer);
    output.write(out);
    // A failed write leaves the stream in a failed state, so this one test after the flush covers
    // the whole output.
    if (out.flush()) return true;
    Message(1, Say("{}: cannot write to standard output", output.option));
    return false;
  }
  const std::string shown = Shown(output.path);
  std::string reason;
  // A plain pointer, not an OpenedFile: the result of fclose decides below whether the output was
  // written. Opening with "wb" empties an existing file, which is why Run checks the paths
  // beforehand.
  std::FILE* file = kalvor::OpenFile(output.path, "wb", &reason);
  if (file == nullptr) {
    Message(1, Say("cannot write {}: {}", shown, reason));
    return false;
  }
  bool written;
  {
    // The inner block ends the stream and its buffer before fclose, so that neither can touch a
    // closed file.
    CFileBuffer buffer(file);
    std::ostream out(&buffer);
    output.write(out);
    errno = 0;
    // Data passes from the stream to the FILE and from there to the system, and either step can
    // fail; ferror also reports an error from an earlier write that the flushes would not repeat.
    written = static_cast<bool>(out.flush()) && std::fflush(file) == 0 && !std::ferror(file);
  }
  // Kept now because fclose may change errno.
  const int writeError = errno;
  // fclose stands first so that it runs even when writing has already failed. It can fail by
  // itself when the system reports a full disk late.
  written = std::fclose(file) == 0 && written;
  if (!written) {
    // The reason is that of the writing if it left one, else that of the closing. The incomplete
    // file stays where it is.
    Message(1,
            Say("cannot write {}: {}", shown, std::strerror(writeError != 0 ? writeError : errno)));
  }
  return written;
}

// The language --lang names, looked for before the command line is parsed,
// so that the help and the parser's own messages speak it too; else the
// user's language.
Language ChosenLanguage(const std::vector<std::string>& arguments) {
  // Takes both "--lang ru" and "--lang=ru"; 7 is the length of "--lang=". The first known value
  // wins. An unknown one is passed over here and refused later by the parser, whose message is
  // then in the user's language unless another --lang names a known one.
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name;
    if (arguments[i] == "--lang" && i + 1 < arguments.size()) name = arguments[i + 1];
    if (arguments[i].rfind("--lang=", 0) == 0) name = arguments[i].substr(7);
    if (name == "ru") return Language::kRussian;
    if (name == "en") return Language::kEnglish;
  }
  return UserLanguage();
}

// The data files say the same in every language.
void InEnglish(const std::function<void()>& write) {
  // Outputs are written one after the other, so the switch lasts for one data file, and a report
  // written next is in the chosen language again.
  const Language language = CurrentLanguage();
  SetLanguage(Language::kEnglish);
  write();
  SetLanguage(language);
}

// Returns the exit status. The order matters: parse the command line, list the logs, list and
// check the outputs, and only then read. Joining the run records, grouping and analysing follow,
// each using what the step before left in logs, and the outputs come last. A wrong command line
// therefore ends with 2 before any log is opened, and an unreadable log with 1 before any output
// is. The arguments come without the program's name, which is put in front for the parser.
int Run(const std::vector<std::string>& arguments) {
  SetLanguage(ChosenLanguage(arguments));
  CLI::App app{"", kProgram};
  // A path may start with /, as on Linux.
  app.allow_windows_style_options(false);
  app.set_help_flag("-h,--help", "show this help");
  std::vector<std::string> files, labelled;
  std::string baseline, csv, excel, json, markdown, html, plot;
  std::string language;
  bool version = false, details = false;
  // A percentage for the user, a fraction for the analysis: 5 here is 0.05 when passed to Analyse.
  double marginPercent = stats::kDefaultMargin * 100;
  // This pointer and the next are kept to recognise the two options in parse_order below.
  CLI::Option* filesOption = app.add_option(
      "files", files, "Kalvor.log files, each labelled by its path (default: Kalvor.log)");
  // An option that fills a vector would otherwise take the arguments after it as well. With extra
  // arguments off, "--label a=1.log 2.log" leaves 2.log as a positional file.
  CLI::Option* labelOption =
      app.add_option("--label", labelled, "a log under a name of its own (repeatable)")
          ->type_name("NAME=FILE")
          ->allow_extra_args(false);
  app.add_option("--baseline", baseline, "the label the others are compared against")
      ->type_name("NAME");
  app.add_option("--csv", csv,
                 "write measurements to FILE, runs to FILE-runs, series to FILE-series, "
                 "comparisons to FILE-comparison (a file name, not -)")
      ->type_name("FILE");
  app.add_option("--excel", excel,
                 "write comparisons and runs for a spreadsheet: UTF-8 with a byte-order mark, "
                 "the locale's list separator and decimal symbol")
      ->type_name("FILE.csv");
  app.add_option("--json", json,
                 "write everything, raw measurements included, as JSON; - writes it to "
                 "standard output")
      ->type_name("FILE");
  app.add_option("--markdown", markdown, "write the tables as markdown (pipe tables)")
      ->type_name("FILE");
  app.add_option("--html", html, "write one self-contained HTML page with tables and charts")
      ->type_name("FILE");
  app.add_option("--plot", plot, "draw each comparison and the measurements as SVG")
      ->type_name("FILE.svg");
  app.add_option("--margin", marginPercent,
                 "call two labels the same when their ratio's 90 % interval lies within "
                 "this many percent (default 5)")
      ->type_name("PERCENT")
      ->check(CLI::Range(0.1, 100.0));
  app.add_flag("--details", details,
               "show every table of runs, series and comparisons before the summary");
  // ChosenLanguage has already acted on the value. The option is declared so that the parser
  // accepts it, refuses other languages and lists it in the help.
  app.add_option("--lang", language, "the report's language: ru or en (default: the user's)")
      ->type_name("LANG")
      ->check(CLI::IsMember({"ru", "en"}));
  app.add_flag("--version", version, "show the version");
  // The pointers lead into the strings of arguments, which must stay unchanged until parsing is
  // done.
  std::vector<const char*> argv = {kProgram};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  // CallForHelp derives from ParseError, so it has to be caught first; otherwise a request for
  // help would end as a wrong command line.
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    return kalvor::WriteText(kalvor::ConsoleStream::kOutput, HelpText(app)) ? 0 : 1;
  } catch (const CLI::ParseError& error) {
    return Message(2, Shown(error.what()) + Tr(" (see --help)"));
  }
  // Looked at after parsing, so a wrong option beside --version still gives status 2.
  if (version) {
    const std::string text = std::string(kProgram) + " " + KALVOR_VERSION + "\n";
    return kalvor::WriteText(kalvor::ConsoleStream::kOutput, text) ? 0 : 1;
  }

  // Logs in command-line order, positional and labelled alike.
  std::vector<std::pair<std::string, std::string>> inputs;
  size_t nextFile = 0, nextLabel = 0;
  // files and labelled each keep their own order but not how they were mixed. parse_order names
  // the options as they came, and the two indexes take the next value of each: "a.log --label
  // x=b.log c.log" gives a.log, x, c.log.
  for (const CLI::Option* option : app.parse_order()) {
    if (option == filesOption && nextFile < files.size()) {
      inputs.push_back({files[nextFile], files[nextFile]});
      ++nextFile;
    } else if (option == labelOption && nextLabel < labelled.size()) {
      const std::string& entry = labelled[nextLabel++];
      const size_t equals = entry.find('=');
      // The first "=" splits the entry, so "a=b=c.log" is label a with path b=c.log. An empty name
      // or an empty path is refused.
      if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size()) {
        return Message(2, Say("--label needs NAME=FILE, not {}", Shown(entry)));
      }
      inputs.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
    }
  }
  if (inputs.empty()) {
    std::error_code error;
    // With the error argument exists does not throw; a file whose state cannot be told counts as
    // absent.
    if (!std::filesystem::exists("Kalvor.log", error)) {
      // Started from a file manager: no command line to name the logs on.
      if (kalvor::AloneOnConsole()) {
        return Message(2, Tr("there is no Kalvor.log in this folder. To read logs, drag Kalvor.log "
                             "files onto kalvor-report.exe, or open a command prompt and run "
                             "kalvor-report.exe with their names, for example: kalvor-report.exe "
                             "\"C:\\Bench\\Kalvor.log\""));
      }
      kalvor::WriteText(kalvor::ConsoleStream::kError, Tr(kUsage));
      return Message(2,
                     Tr("no Kalvor.log in the current folder; name the logs to read (see --help)"));
    }
    inputs.push_back({"Kalvor.log", "Kalvor.log"});
  }
  // Labels tell the logs apart in the comparisons and for --baseline, so they must differ. A file
  // named twice without --label is refused too, since its path is its label.
  std::set<std::string> names;
  for (const auto& input : inputs) {
    if (!names.insert(input.first).second)
      return Message(2, Say("the label {} is given twice", Shown(input.first)));
  }
  size_t base = 0;
  // Names are compared as typed, before ReadInput decodes them for the reports. The index found in
  // inputs also fits logs, which has the same order until the grouping.
  if (!baseline.empty()) {
    while (base < inputs.size() && inputs[base].first != baseline) ++base;
    if (base == inputs.size())
      return Message(2, Say("--baseline {} is not one of the labels", Shown(baseline)));
  }

  if (csv == "-") return Message(2, Tr("--csv writes three files; give it a file name, not -"));
  // What the outputs write, filled in once the logs are read.
  std::vector<LabelledLog> logs(inputs.size());
  // The writers below refer to logs and analysis instead of copying them, so they can be listed
  // and checked while both are still empty. Both must be filled before WriteOutput is called.
  Analysis analysis;
  // The one list of outputs, checked and then written.
  std::vector<OutputFile> outputs;
  if (!csv.empty()) {
    outputs.push_back({"--csv", csv, [&](std::ostream& out) {
                         InEnglish([&] { WriteMeasurementsCsv(out, logs, analysis); });
                       }});
    // The derived paths are entries of their own, so CheckOutputs sees them like the paths the
    // user typed.
    outputs.push_back({"--csv (runs)", DerivedPath(csv, "runs"), [&](std::ostream& out) {
                         InEnglish([&] { WriteRunsCsv(out, logs, analysis); });
                       }});
    outputs.push_back({"--csv (series)", DerivedPath(csv, "series"), [&](std::ostream& out) {
                         InEnglish([&] { WriteSeriesCsv(out, logs, analysis); });
                       }});
    outputs.push_back(
        {"--csv (comparison)", DerivedPath(csv, "comparison"),
         [&](std::ostream& out) { InEnglish([&] { WriteComparisonCsv(out, logs, analysis); }); }});
  }
  // An empty path means the option was not given, and adds no output.
  const auto add = [&](const char* option, const std::string& path,
                       std::function<void(std::ostream&)> write) {
    if (!path.empty()) outputs.push_back({option, path, std::move(write)});
  };
  // The spreadsheet, markdown, HTML and plot are for people and keep the report's language; JSON
  // goes through InEnglish like the CSV files.
  add("--excel", excel,
      [&](std::ostream& out) { WriteSpreadsheetCsv(out, logs, analysis, UserSpreadsheetStyle()); });
  add("--json", json,
      [&](std::ostream& out) { InEnglish([&] { WriteReportJson(out, logs, analysis); }); });
  add("--markdown", markdown, [&](std::ostream& out) { WriteMarkdownReport(out, logs, analysis); });
  add("--html", html, [&](std::ostream& out) { WriteHtmlReport(out, logs, analysis); });
  add("--plot", plot, [&](std::ostream& out) { out << SvgPlot(logs, analysis); });
  // Taken before the report itself joins the list, because it also decides below who shows the
  // notes.
  const bool textReport = outputs.empty();
  if (textReport) {
    outputs.push_back({"the report", "-",
                       [&](std::ostream& out) { WriteTextReport(out, logs, analysis, details); }});
  }
  // Each log and the run record beside it.
  std::vector<InputFile> inputFiles;
  // The record is read as well, so its path is checked against the outputs along with that of the
  // log.
  for (const auto& input : inputs) {
    inputFiles.push_back({"the log", input.second});
    inputFiles.push_back({"the run record", RunRecordPath(input.second)});
  }
  // Must come before any output is opened: opening one that is also a log would empty that log.
  const std::string clash = CheckOutputs(outputs, inputFiles);
  if (!clash.empty()) return Message(2, Shown(clash));

  // The logs are read at once, on as many threads as the processors run.
  std::vector<std::vector<std::string>> messages(inputs.size());
  // char and not bool: vector<bool> packs its elements into shared bytes, and threads setting
  // neighbouring ones would interfere with each other.
  std::vector<char> read(inputs.size(), false);
  {
    std::atomic<size_t> next{0};
    const auto readLogs = [&] {
      // Each next++ hands an index to one thread, which writes to the slots of that index alone,
      // so no lock is needed. With three logs on two threads, the one that finishes first takes
      // the third.
      for (size_t i = next++; i < inputs.size(); i = next++) {
        read[i] = ReadInput(inputs[i].first, inputs[i].second, &logs[i], &messages[i]);
      }
    };
    // The results are used right after this, so it must return after the last thread has finished.
    RunOnThreads(ThreadsFor(inputs.size(), 1), readLogs);
  }
  for (const std::vector<std::string>& said : messages) {
    // Shown after the reading, so that messages keep the command-line order whichever log was read
    // first.
    for (const std::string& message : said) Message(0, message);
  }
  // One unreadable log ends the program, but not before the messages of the others have been
  // shown.
  if (std::find(read.begin(), read.end(), false) != read.end()) return 1;
  // The run record beside each log says what its runs measured.
  for (const RecordWarning& warning : ReadRunRecords(&logs)) {
    Message(0, Shown(RecordWarningText(warning)));
  }
  // Needs the contexts that ReadRunRecords joined to the runs. It may split labels, so from here
  // on logs need not match inputs index by index, and base may have moved with its label.
  const std::vector<Note> groupNotes = GroupByWhatWasMeasured(&logs, &base);

  analysis = Analyse(logs, base, marginPercent / 100);
  // Has to follow the assignment above, which replaces the notes. The grouping is told first
  // because the notes after it speak of the labels it made.
  analysis.notes.insert(analysis.notes.begin(), groupNotes.begin(), groupNotes.end());
  // The text report holds the notes itself.
  if (!textReport) {
    for (const std::string& note : NoteTexts(logs, analysis)) Message(0, Shown(note));
  }
  bool written = true, toStandardOutput = false;
  std::vector<std::string> wrote;
  for (const OutputFile& output : outputs) {
    // Called on its own line so that a failed output does not keep the later ones from being
    // written.
    const bool done = WriteOutput(output);
    toStandardOutput = toStandardOutput || output.path == "-";
    if (done && output.path != "-") wrote.push_back(Say("wrote {}", Shown(output.path)));
    written = done && written;
  }
  // The answer on the console, after the files it came from.
  if (!toStandardOutput) {
    // Left out when an output went to standard output, so that JSON written there stays valid for
    // the program reading it; the text report brings its own summary.
    CConsoleOutput buffer;
    std::ostream out(&buffer);
    out << "\n";
    WriteTextSummary(out, logs, analysis);
    written = static_cast<bool>(out.flush()) && written;
  }
  // These lines go to standard error, so a redirected summary does not contain them.
  for (const std::string& line : wrote) Message(0, line);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(kalvor::ProgramArguments(argc, argv));
  if (kalvor::AloneOnConsole()) {
    // Started from a file manager: its console would close with the program.
    kalvor::WriteText(kalvor::ConsoleStream::kError,
                      std::string(Tr("Press Enter to close")) + "\n");
    // Reads up to the end of the line. The EOF test ends the wait when standard input is closed,
    // where no line break would come.
    for (int c = std::getchar(); c != '\n' && c != EOF;) c = std::getchar();
  }
  return status;
}
