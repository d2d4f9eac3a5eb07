// The report's two languages: the catalog compiled from po/ru.po, the
// choice of language, and the command in Russian.
#include "report/words/language.h"

#include <fmt/args.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>

#include "report/words/catalog_table.h"
#include "sample_logs.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

// The arguments a message's {} fields take: automatic ones in order, or
// numbered ones.
std::set<int> Fields(const std::string& message) {
  // Yields the set of argument indexes, so two messages can be compared by what they need and not
  // by where the fields stand: "{1} {0}" and "{0} {1}" give the same set.
  std::set<int> fields;
  int next = 0;
  for (std::size_t at = message.find('{'); at != std::string::npos;
       at = message.find('{', at + 1)) {
    // A doubled brace is fmt's escape for a literal one. Stepping onto its second half makes the
    // next search start past it, so it is not taken for a field.
    if (message.compare(at, 2, "{{") == 0) {
      ++at;
      continue;
    }
    // The index ends at the format spec or the closing brace: "{0:>5}" gives "0", while "{}" and
    // "{:>5}" give an empty string.
    const std::size_t end = message.find_first_of(":}", at);
    const std::string index = message.substr(at + 1, end - at - 1);
    // An empty index takes the next automatic number, so "{} of {}" gives 0 and 1. A field used
    // twice stays one entry of the set, and a named field would make std::stoi throw.
    fields.insert(index.empty() ? next++ : std::stoi(index));
  }
  return fields;
}

TEST(CatalogTest, EveryRussianMessageTakesTheFiguresOfItsEnglishOne) {
  int entries = 0;
  // The table has no stored length here: an entry with a null English text ends it.
  for (const CatalogEntry* entry = kRussianCatalog; entry->english != nullptr; ++entry, ++entries) {
    const std::set<int> english = Fields(entry->english), russian = Fields(entry->translated);
    // None dropped, none added: a lost field hides a figure, an added one throws.
    EXPECT_EQ(russian, english) << entry->english << "\n" << entry->translated;
    // One string argument for each distinct field. A translated field whose spec refuses strings,
    // such as ".1f", throws here even when the field numbers match.
    fmt::dynamic_format_arg_store<fmt::format_context> arguments;
    for (std::size_t i = 0; i < english.size(); ++i) arguments.push_back("x");
    EXPECT_NO_THROW(fmt::vformat(entry->translated, arguments)) << entry->translated;
    EXPECT_STRNE(entry->english, entry->translated);
  }
  // Multi-line entries of the catalog are read too, not only one-line ones.
  EXPECT_GT(entries, 100);
}

TEST(LanguageTest, NamesAndNumbersOfEachLanguage) {
  const struct {
    const char* name;
    std::optional<Language> language;
  } names[] = {
      {"ru", Language::kRussian},
      {"ru_RU.UTF-8", Language::kRussian},
      {"ru_UA", Language::kRussian},
      {"RU", Language::kRussian},
      {"en", Language::kEnglish},
      {"en_US.UTF-8", Language::kEnglish},
      {"C", Language::kEnglish},
      {"run", Language::kEnglish},
      {"", std::nullopt},
  };
  // "run" shows that starting with "ru" is not enough to be Russian, and an empty name makes no
  // choice at all, which differs from choosing English.
  for (const auto& n : names) EXPECT_EQ(LanguageNamed(n.name), n.language) << n.name;

  // The language stays set between calls, so the Russian results are copied into strings first and
  // the language is put back before any check. The same calls below then show the English forms.
  SetLanguage(Language::kRussian);
  const std::string russian[] = {Fixed(12.345, 1), Shortest(0.5), Tr("open"),
                                 Tr("a message the catalog lacks")};
  SetLanguage(Language::kEnglish);
  EXPECT_EQ(russian[0], "12,3");
  EXPECT_EQ(russian[1], "0,5");
  EXPECT_EQ(russian[2], "открытие");
  EXPECT_EQ(russian[3], "a message the catalog lacks");
  EXPECT_EQ(Fixed(12.345, 1), "12.3");
  EXPECT_STREQ(Tr("open"), "open");
}

int Report(const std::string& command) {
  // Both streams go to files that the next call overwrites, so a test must read them before it
  // runs another command.
  const int status = std::system((command + " >out.txt 2>err.txt").c_str());
  // Gives the exit code, or -1 when the shell itself did not exit normally, which matches none of
  // the codes expected below.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Three runs, the open figure as given.
std::string ThreeRuns(const std::string& open) {
  std::vector<std::string> lines = ExampleRunLines();
  for (std::string& line : lines) {
    if (line.rfind("Открытие сборки:", 0) == 0) line = "Открытие сборки:    " + open;
  }
  const std::string run = LogBytes(lines);
  return run + run + run;
}

TEST(LanguageTest, TheCommandSpeaksTheLocalesLanguageAndItsDataFilesDoNot) {
  CTempDir dir;
  WriteFileBytes("a.log", ThreeRuns("2.3130"));
  WriteFileBytes("b.log", ThreeRuns("3.1130"));
  const std::string report = std::string("'") + KALVOR_REPORT + "' ";
  const std::string logs = "--label A=a.log --label B=b.log";
  struct Run {
    std::string command, out, err, json;
  };
  // Runs the command twice: once for its text, read at once, and once more with --json for the
  // data file. The second run overwrites out.txt and err.txt.
  auto run = [&](const std::string& command) {
    EXPECT_EQ(Report(command), 0) << command << ReadFileBytes("err.txt");
    Run result{command, ReadFileBytes("out.txt"), ReadFileBytes("err.txt"), ""};
    EXPECT_EQ(Report(command + " --json r.json"), 0) << command;
    result.json = ReadFileBytes("r.json");
    return result;
  };
  const Run english = run("LC_ALL=C " + report + logs);
  // LC_ALL outranks LC_MESSAGES, so it is emptied here to let the Russian locale count.
  const Run byLocale = run("LC_ALL= LC_MESSAGES=ru_RU.UTF-8 " + report + logs);
  const Run byOption = run("LC_ALL=C " + report + "--lang ru " + logs);
  const Run backToEnglish = run("LC_ALL=ru_RU.UTF-8 " + report + "--lang en " + logs);
  EXPECT_NE(english.out.find("Summary: each label against the baseline, A"), std::string::npos)
      << english.out;
  // The open times are 3.1130 against 2.3130, a ratio of 1.3459, hence 34.6 % slower.
  EXPECT_NE(english.out.find("differ: open (34.6 % slower)"), std::string::npos) << english.out;
  for (const Run* russian : {&byLocale, &byOption}) {
    for (const char* words : {"Итог: каждая метка против базовой, A", "журналов: 2",
                              "различаются: открытие (на 34,6 % медленнее)"}) {
      EXPECT_NE(russian->out.find(words), std::string::npos) << russian->command << russian->out;
    }
    EXPECT_EQ(russian->json, english.json) << russian->command;
  }
  EXPECT_EQ(backToEnglish.out, english.out);
  // The help and a wrong command line in Russian too.
  EXPECT_EQ(Report(report + "--lang ru --help"), 0);
  EXPECT_NE(ReadFileBytes("out.txt").find("показать эту справку"), std::string::npos);
  EXPECT_NE(ReadFileBytes("out.txt").find("Единица — прогон."), std::string::npos);
  // The repeated label is an error of the command line: exit code 2, and the message is the whole
  // of the error output.
  EXPECT_EQ(Report(report + "--lang ru --label A=a.log --label A=b.log"), 2);
  EXPECT_EQ(ReadFileBytes("err.txt"), "kalvor-report: метка A указана дважды\n");
}

}  // namespace
}  // namespace kalvor
