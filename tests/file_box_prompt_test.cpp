// The file box's prompt: what it shows and which answers it takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostkit/host_kit.h"
#include "support/cp1251_text.h"
#include "support/temp_dir.h"

using namespace kalvor;

namespace {

const std::string kTitle = "Открываем сборку";
const std::string kPrompt = "Открыть сборку";

std::string Asked() { return kPrompt + ": "; }
std::string Refused(size_t bytes) {
  return "The path has " + std::to_string(bytes) +
         " bytes; the file box holds 254. Give a shorter one, or an empty line for no file.\n";
}

struct PromptCase {
  const char* name;
  std::string typed;
  std::string answer;
  std::string shown;  // after the title's line
};

TEST(FileBoxPromptTest, AnswersThatFitTheBufferAreTakenLongerOnesAskedAgain) {
  // One slash and 253 letters make 254 bytes, the most that is taken; tooLong has 255 and veryLong
  // 3001.
  const std::string longest = "/" + std::string(253, 'a');
  const std::string tooLong = longest + "b";
  const std::string veryLong = "/" + std::string(3000, 'c');
  // A refused line is dropped whole, so none of its rest is taken as the next answer. After a
  // refusal at the end of the input the question is not shown again and the answer is empty.
  const PromptCase cases[] = {
      {"a path", "/models/gearbox.stp\n", "/models/gearbox.stp", Asked()},
      {"a path with CR LF", "/models/a.stp\r\n", "/models/a.stp", Asked()},
      {"the last line without its end", "/models/a.stp", "/models/a.stp", Asked()},
      {"an empty line: no file", "\n/models/a.stp\n", "", Asked()},
      {"nothing: no file", "", "", Asked()},
      {"as long as the buffer holds", longest + "\n", longest, Asked()},
      {"one byte longer, then a shorter one", tooLong + "\n/b.stp\n", "/b.stp",
       Asked() + Refused(255) + Asked()},
      {"longer than any line buffer, then one that fits", veryLong + "\n/b.stp\n", "/b.stp",
       Asked() + Refused(3001) + Asked()},
      {"too long at the end of the input", tooLong, "", Asked() + Refused(255)},
  };
  for (const PromptCase& c : cases) {
    CTempDir dir;
    WriteFileBytes(dir.File("typed"), c.typed);
    // Opened in binary mode so that CR LF reaches AskFileName as typed; in text mode Windows would
    // turn it into LF.
    std::FILE* in = std::fopen(dir.File("typed").c_str(), "rb");
    ASSERT_TRUE(in != nullptr) << c.name;
    std::string shown;
    // Prompt and title go in as code page 1251 bytes, while the text shown comes back as UTF-8.
    const std::string answer = kalvor::AskFileName(
        in, [&](const std::string& utf8) { shown += utf8; }, ToCp1251(kPrompt).c_str(),
        ToCp1251(kTitle).c_str());
    std::fclose(in);
    EXPECT_EQ(answer, c.answer) << c.name;
    // The title is shown once, before the first question, however often the question is repeated.
    EXPECT_EQ(shown, kTitle + "\n" + c.shown) << c.name;
  }
}

}  // namespace

namespace {

// The flag in an argument is false when the host cannot hold its text. Only a value of --file
// counts, given as the next argument or after =, and an empty result means there is nothing to
// report.
TEST(FileBoxAnswerTest, NameTheHostCannotHoldIsFound) {
  const GivenArgument held = {"a.stp", true};
  const GivenArgument unheld = {"модель.asm", false};
  struct Case {
    const char* name;
    std::vector<GivenArgument> arguments;
    std::string unheld;
  };
  // Where --file comes twice, the second is consumed as the first one's value, so the unheld name
  // after it belongs to no option.
  const Case cases[] = {
      {"held", {{"--file", true}, held, {"PLUGIN", true}}, ""},
      {"not held", {{"--file", true}, unheld, {"PLUGIN", true}}, "модель.asm"},
      {"not held, after =", {{"--file=модель.asm", false}}, "модель.asm"},
      {"held, after =", {{"--file=a.stp", true}}, ""},
      {"another option's value", {{"--message", true}, {"1=Ошибка", false}}, ""},
      {"the plug-in's path", {{"--file", true}, held, {"C:\\Плагин\\kalvor.dll", false}}, ""},
      {"--file as the value of --file", {{"--file", true}, {"--file", true}, unheld}, ""},
      {"--file without a value", {{"--file", true}}, ""},
      {"after --", {{"--", true}, {"--file", true}, unheld}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnheldFileBoxAnswer(c.arguments), c.unheld) << c.name;
}

}  // namespace
