// The fleet's page as a browser shows it: headless Chromium from Debian
// runs it, its groups, charts and change marks are in the DOM, and a
// machine's runs appear when its details are opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "fleet_test_support.h"
#include "support/temp_dir.h"

namespace kalvor::fleet {
namespace {

std::string Chromium(const std::string& arguments) {
  const std::string profile = (std::filesystem::current_path() / "profile").string();
  // Chromium refuses to run as root inside its sandbox.
  const char* sandbox = geteuid() == 0 ? " --no-sandbox" : "";
  return "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
         "--disable-component-update --disable-sync --user-data-dir=" + Quoted(profile) + sandbox +
         " " + arguments;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(HtmlPageTest, GroupsChartsAndMachinesInChromium) {
  CTempDir dir;
  Synthesize("fleet", {"--machines", "8", "--runs", "30"});
  ASSERT_EQ(RunFleet({"add", "--store", "fleet.db", "fleet"}).exitCode, 0);
  const CommandResult written = RunFleet({"html", "--store", "fleet.db", "page.html"});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  std::string page = ReadFileBytes("page.html");
  for (const char* fetch : {"src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
  // Open the first machine's details, as a reader would.
  const std::size_t end = page.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  page.insert(end, "<script>document.querySelector('details.machine').open = true;</script>");
  WriteFileBytes("opened.html", page);
  const std::string url = "file://" + (std::filesystem::current_path() / "opened.html").string();
  const CommandResult dom =
      RunCommand(Chromium("--virtual-time-budget=3000 --dump-dom " + Quoted(url)));
  ASSERT_EQ(dom.exitCode, 0) << dom.err;

  // Seven machines run the A2000 now, one the A4000 it was given.
  EXPECT_NE(dom.out.find("<h2>NVIDIA RTX A2000 · driver 31.0.15.4601 · NVIDIA RTX A2000/PCIe/SSE2</h2>"),
            std::string::npos);
  EXPECT_NE(dom.out.find("<h2>NVIDIA RTX A4000 · driver 31.0.15.4601 · NVIDIA RTX A4000/PCIe/SSE2</h2>"),
            std::string::npos);
  EXPECT_NE(dom.out.find("7 machines, 70 runs in their present configuration"), std::string::npos);
  EXPECT_EQ(Count(dom.out, "<polyline"), 12u);
  EXPECT_NE(dom.out.find("driver: 31.0.15.3699 → 31.0.15.3742 (7 machines)"), std::string::npos);
  EXPECT_NE(dom.out.find("adapter: NVIDIA RTX A2000 → NVIDIA RTX A4000 (1 machine)"),
            std::string::npos);
  // What changed, judged once per change: the first driver update reached
  // all 8 machines, the card swap one.
  EXPECT_NE(dom.out.find("<h2>What changed</h2>"), std::string::npos);
  EXPECT_NE(dom.out.find("driver 31.0.15.3699 -&gt; 31.0.15.3742 (on NVIDIA RTX A2000), 8 machines"),
            std::string::npos);
  EXPECT_NE(dom.out.find("adapter NVIDIA RTX A2000 -&gt; NVIDIA RTX A4000, 1 machine"),
            std::string::npos);
  // The opened machine's 30 runs, made by the page's script.
  const std::size_t table = dom.out.find("<th>start</th>");
  ASSERT_NE(table, std::string::npos) << "no runs table";
  const std::string runs = dom.out.substr(table, dom.out.find("</table>", table) - table);
  EXPECT_EQ(Count(runs, "<tr>"), 30u);
  EXPECT_TRUE(std::regex_search(runs, std::regex("<td>2024-01-01T09:\\d\\d:\\d\\d\\.\\d{3}</td><td>1</td>")));

  const std::string shot = (std::filesystem::current_path() / "shot.png").string();
  ASSERT_EQ(RunCommand(Chromium("--window-size=1280,1400 --screenshot=" + Quoted(shot) + " " +
                                Quoted("file://" + (std::filesystem::current_path() / "page.html").string())))
                .exitCode,
            0);
  EXPECT_GT(std::filesystem::file_size(shot), 20000u);
}

}  // namespace
}  // namespace kalvor::fleet
