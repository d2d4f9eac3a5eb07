// What the real host tells its user about a run: the header, the progress
// lines on a terminal, and pictures taken partway through a rotation.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "occthost/sample_assembly.h"
#include "private_xvfb.h"
#include "support/host_process.h"
#include "support/temp_dir.h"

// Xlib's macros clash with the test framework's names: its headers come last.
#include <GL/glx.h>

using namespace kalvor;

namespace {

const std::string kPrefix = "kalvor-occt-host: ";
// A run that opens and zooms the sample and does nothing else.
const char kOpenOnly[] = "[Options]\nRotateEdge=0\nRender=0\nRotateSolid=0\n";

// Gives the first line that begins with start, or an empty string. Callers end start with a space
// so that a longer first word does not match; an empty result also serves to show that a line is
// absent.
std::string TraceLineOf(const HostRun& run, const std::string& start) {
  for (const std::string& line : run.trace) {
    if (line.rfind(start, 0) == 0) return line;
  }
  return "";
}

// The value of key=value in a trace line, up to the next space.
std::string Field(const std::string& line, const std::string& key) {
  // The leading space and the equals sign keep the key from matching inside a longer one; they are
  // also the 2 added below. In "open frames=12" the space is at 4, so the value starts at 4 + 6 +
  // 2 = 12.
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  // For the last field the search finds no space and returns npos; the length is then larger than
  // what is left, and substr stops at the end of the line.
  return line.substr(start, line.find(' ', start) - start);
}

// A format with one conversion leaves b unused, which printf allows.
std::string Format(const char* format, double a, double b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// What the display's GLX says about swap control, as the host must report it.
std::string SwapLine(int interval) {
  // A null name makes Xlib take the display from DISPLAY in the test's own environment.
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  // Spaces around the list let each name be matched whole: GLX_EXT_swap_control is also the
  // beginning of GLX_EXT_swap_control_tear.
  const std::string extensions =
      " " + std::string(glXQueryExtensionsString(display.get(), DefaultScreen(display.get()))) +
      " ";
  const std::string asked = kPrefix + "swap interval " + std::to_string(interval) + " asked, ";
  // The order matters: on a display that has both extensions, the host is expected to name the EXT
  // one.
  for (const char* name : {"GLX_EXT_swap_control", "GLX_MESA_swap_control"}) {
    if (extensions.find(" " + std::string(name) + " ") != std::string::npos) {
      return asked + std::to_string(interval) + " granted (" + name + ")";
    }
  }
  return asked +
         "granted unknown (the display has neither GLX_EXT_swap_control nor "
         "GLX_MESA_swap_control)";
}

// Runs the host without and with --vsync, and checks the header on standard error against the
// trace of the same run and against what GLX itself reports.
TEST(OcctHostReportTest, HeaderSaysWhatWasMeasured) {
  struct Case {
    std::vector<std::string> args;
    int interval;
  };
  for (const Case& c : {Case{{}, 0}, Case{{"--vsync"}, 1}}) {
    CTempDir dir;
    WriteFileBytes(dir.File("Kalvor.ini"), kOpenOnly);
    HostOptions options;
    options.args = {"--size", "320x240", "--file", KALVOR_SAMPLE};
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    const HostRun run = RunHost(KALVOR_OCCT_HOST, dir.Path().string(), options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> header = TextLines(run.err);
    // Exactly four lines: renderer, window, swap interval, model. Anything else on standard error
    // fails here, before the lines are read by index.
    ASSERT_EQ(header.size(), 4u) << run.err;

    const std::string graphics = TraceLineOf(run, "graphics ");
    // Field would cut the renderer's name at its first space, so the quoted text is taken instead;
    // 10 is the length of renderer=" with its quote.
    const std::string renderer = graphics.substr(graphics.find("renderer=\"") + 10);
    EXPECT_EQ(
        header[0].rfind(
            kPrefix + "OpenGL renderer " + renderer.substr(0, renderer.find('"')) + "; vendor ", 0),
        0u)
        << header[0];
    EXPECT_EQ(header[1].rfind(kPrefix + "window 320x240, visual 0x", 0), 0u) << header[1];
    EXPECT_EQ(header[2], SwapLine(c.interval));
    EXPECT_EQ(Field(graphics, "window"), "320x240");
    EXPECT_EQ(Field(graphics, "swap_interval"), std::to_string(c.interval));

    const std::string model = TraceLineOf(run, "model ");
    EXPECT_EQ(Field(model, "instances"), std::to_string(kSampleInstances));
    const std::string triangles = Field(model, "triangles");
    // The exact count depends on the tessellation, so the trace's number is only held to a lower
    // bound and then used to check the header.
    EXPECT_GT(std::atoll(triangles.c_str()), 1000) << model;
    EXPECT_EQ(header[3], kPrefix + "model " + std::to_string(kSampleInstances) + " instances, " +
                             triangles + " triangles");
  }
}

// Builds the expected progress lines from the trace's own timings, since the times differ from run
// to run, and compares them with what appeared on the terminal.
TEST(OcctHostReportTest, ProgressLineForEachCallOnATerminalOnly) {
  CTempDir dir;
  WriteFileBytes(dir.File("Kalvor.ini"), "[Options]\nRotateEdge=1\nRender=1\nRotateSolid=0\n");
  const std::string trace = dir.File("host-trace.txt");
  // script gives the host a terminal for its output; its input stays empty.
  HostOptions onTerminal;
  onTerminal.bare = true;
  // With -e, script returns the status of its command, and exec puts the host in place of the
  // shell, so the exit code checked below is the host's.
  onTerminal.args = {"-qec",
                     std::string("exec '") + KALVOR_OCCT_HOST + "' --size 320x240 --trace '" +
                         trace + "' --file '" + KALVOR_SAMPLE + "' '" + BuiltPlugin() +
                         "' </dev/null",
                     "/dev/null"};
  const HostRun run = RunHost("/usr/bin/script", dir.Path().string(), onTerminal);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

  std::vector<std::string> expected;
  for (const std::string& line : run.trace) {
    const std::string call = line.substr(0, line.find(' '));
    if (call.rfind("UF_PART_open", 0) != 0 && call.rfind("UF_VIEW_zoom_view", 0) != 0 &&
        call.rfind("UF_VIEW_rotate_view", 0) != 0 &&
        call.rfind("UF_VIEW_set_visualization", 0) != 0) {
      continue;
    }
    // For example, spent_us=1500000 with frames=360 gives " 1.500 s, 240.0 fps"; a call of a
    // single frame shows no rate.
    const double seconds = std::atoll(Field(line, "spent_us").c_str()) / 1e6;
    const long long frames = std::atoll(Field(line, "frames").c_str());
    expected.push_back(kPrefix + call + Format(" %.3f s", seconds) +
                       (frames > 1 ? Format(", %.1f fps", frames / seconds) : ""));
  }
  // Without this count, two empty lists would compare equal and the test would pass on a host that
  // printed nothing.
  ASSERT_EQ(expected.size(), 4u) << "open, zoom, rotation, shading";
  std::vector<std::string> shown;
  for (const std::string& line : TextLines(run.out)) {
    if (line.rfind(kPrefix + "UF_", 0) == 0) shown.push_back(line);
  }
  EXPECT_EQ(shown, expected) << run.out;
  EXPECT_EQ(Field(TraceLineOf(run, "progress "), "lines"), "4");

  // Without a terminal: the header only.
  CTempDir quiet;
  WriteFileBytes(quiet.File("Kalvor.ini"), kOpenOnly);
  HostOptions options;
  options.args = {"--size", "320x240", "--file", KALVOR_SAMPLE};
  const HostRun plain = RunHost(KALVOR_OCCT_HOST, quiet.Path().string(), options);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.err.find(kPrefix + "UF_"), std::string::npos) << plain.err;
  EXPECT_EQ(TraceLineOf(plain, "progress "), "");
}

// Checks which pictures a rotation leaves, and that the ones taken on the way show different
// views.
TEST(OcctHostReportTest, SnapshotStepShowsTheTurn) {
  CTempDir dir;
  WriteFileBytes(dir.File("Kalvor.ini"), "[Options]\nRotateEdge=1\nRender=0\nRotateSolid=0\n");
  HostOptions options;
  options.args = {"--size",      "160x120",         "--file",          KALVOR_SAMPLE,
                  "--snapshots", dir.File("shots"), "--snapshot-step", "120"};
  const HostRun run = RunHost(KALVOR_OCCT_HOST, dir.Path().string(), options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A set, because a directory is listed in no fixed order; comparing it whole also catches a
  // picture too many. The steps expected are 120 and 240, and the finished call has its own
  // picture, 005-rotate.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("shots"))) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"001-open.png", "002-zoom.png", "003-rotate-step120.png",
                                          "004-rotate-step240.png", "005-rotate.png"}));
  // The picture after the zoom is the last one before the turn begins, so it stands for the
  // starting view.
  const std::string start = ReadFileBytes(dir.File("shots/002-zoom.png"));
  const std::string third = ReadFileBytes(dir.File("shots/003-rotate-step120.png"));
  const std::string twoThirds = ReadFileBytes(dir.File("shots/004-rotate-step240.png"));
  EXPECT_FALSE(third.empty());
  EXPECT_NE(third, start);
  EXPECT_NE(twoThirds, start);
  EXPECT_NE(third, twoThirds);
}

// A small file system of the test's own at folder, filled to its last
// byte; unmounted when it goes. Needs the right to mount.
class CFullFileSystem {
 public:
  // A failed mount does not throw: it leaves the reason set and m_mounted false, and the caller
  // decides what to do.
  explicit CFullFileSystem(const std::string& folder) : m_folder(folder) {
    std::filesystem::create_directories(folder);
    if (mount("kalvor-test", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
      // Read at once, before another library call can change errno.
      m_reason = std::strerror(errno);
      return;
    }
    m_mounted = true;
    std::FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
    const std::string block(4096, 'x');
    // Flushing after every block sends it to the file system, so lack of space ends the loop;
    // otherwise stdio could hold data that was never stored. 64 blocks of 4096 bytes would make up
    // the 256k.
    while (filler != nullptr &&
           std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler != nullptr) std::fclose(filler);
  }
  virtual ~CFullFileSystem() {
    // Detaching takes the mount out of the tree at once, even if a file on it is still open.
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  // Empty when it is mounted, else why not.
  const std::string& Reason() const { return m_reason; }

 private:
  std::string m_folder;
  bool m_mounted = false;
  std::string m_reason;
};

TEST(OcctHostReportTest, SnapshotsOnAFullFileSystemFailTheRun) {
  CTempDir dir;
  // Declared after dir, so it is destroyed first and the mount is gone before the temporary folder
  // is.
  CFullFileSystem full(dir.File("full"));
  // Mounting needs a privilege that many test machines do not give, so the test is skipped there
  // instead of failing.
  if (!full.Reason().empty()) {
    GTEST_SKIP() << "cannot mount a file system of the test's own: " << full.Reason();
  }
  WriteFileBytes(dir.File("Kalvor.ini"), kOpenOnly);
  HostOptions options;
  options.args = {"--size", "160x120", "--file", KALVOR_SAMPLE, "--snapshots", dir.File("full")};
  const HostRun run = RunHost(KALVOR_OCCT_HOST, dir.Path().string(), options);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Both names must be reported: the first failed write may not keep the host from trying the
  // second picture.
  for (const char* name : {"001-open.png", "002-zoom.png"}) {
    EXPECT_NE(
        run.err.find(kPrefix + "cannot write the snapshot " + dir.File("full") + "/" + name + "\n"),
        std::string::npos)
        << run.err;
  }
  // The run itself went on.
  EXPECT_NE(ReadFileBytes(dir.File("Kalvor.log")).find("\r\n========================"),
            std::string::npos);
}

}  // namespace
