// The real host: an assembly viewer on a CAD kernel that loads the plug-in
// the way the CAD host does and really opens and renders what it is asked.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

#include "occthost/host_state.h"

namespace kalvor {

namespace {

const char kDescription[] =
    "Opens one 3D view on the X display (DISPLAY), loads PLUGIN and calls its start-up\n"
    "entry ufsta once; ufusr_ask_unload 3 keeps it loaded until the host exits. The\n"
    "file box takes a STEP file, or IGES (.igs, .iges) or BREP (.brep).";

// Kept by hand: a change to a host call, to the reports or to the exit codes has to be repeated
// here.
const char kFooter[] =
    "What the host calls do:\n"
    "  UF_PART_open                reads the file into an assembly document\n"
    "                              and shows every instance, fitted to the view\n"
    "  UF_VIEW_zoom_view(s)        magnifies the view s times (0.3: smaller)\n"
    "  UF_VIEW_rotate_view(a,d,n)  turns the camera about axis a through the\n"
    "                              view centre by d degrees, n times, one\n"
    "                              rendered frame per step\n"
    "  UF_VIEW_set_visualization   display mode 1: wireframe; 3: shaded solids\n"
    "                              with hidden surfaces removed; others fail\n"
    "  UF_DISP_regenerate_display  recomputes every presentation, renders\n"
    "Every call that draws returns when its frames are finished on the GPU.\n"
    "\n"
    "Standard error gets, at start, the OpenGL renderer, vendor and version, the\n"
    "window's size and visual and the swap interval asked and granted, then the\n"
    "model's instances and triangles once it is open (the trace gets them too); on\n"
    "a terminal also one line per host call as it returns: its name, seconds and,\n"
    "for rotations, frames per second.\n"
    "\n"
    "Exit status: 0 when the run is done; 1 when a host call failed (no X display,\n"
    "no OpenGL on it, a file that cannot be read...) or the trace or a snapshot could\n"
    "not be written: each is named on standard error after the run; 2 for a wrong\n"
    "command line; 3 when the plug-in cannot be loaded.";

// SetSize's error text repeats both limits as plain words, so they must change together.
const int kMinSide = 16;
const int kMaxSide = 8192;

// WIDTHxHEIGHT, each a whole number of pixels in range.
void SetSize(const std::string& text) {
  // Splits at the first x: 800x600 gives 800 and 600, while 800x600x2 leaves "600x2" as the height
  // to parse.
  const size_t x = text.find('x');
  int width = 0;
  int height = 0;
  // The missing x is tested first: npos + 1 wraps to 0, and the whole text would then be parsed as
  // the height.
  if (x == std::string::npos || !ParseWholeInt(text.substr(0, x), &width) ||
      !ParseWholeInt(text.substr(x + 1), &height) || width < kMinSide || height < kMinSide ||
      width > kMaxSide || height > kMaxSide) {
    throw CLI::ValidationError("--size", "needs WIDTHxHEIGHT, 16 to 8192 pixels each, not " + text);
  }
  // Stored only after both numbers pass, so a refused size leaves the state as it was.
  OcctHost().width = width;
  OcctHost().height = height;
}

void SetSnapshotFolder(const std::string& folder) {
  // An empty folder means "no snapshots" in the state, so accepting one would quietly turn the
  // option off.
  if (folder.empty()) throw CLI::ValidationError("--snapshots", "needs a folder");
  OcctHost().snapshotDir = folder;
}

// The snapshots' folder, once the whole command line is checked.
std::string MakeSnapshotFolder() {
  const std::string& folder = OcctHost().snapshotDir;
  std::error_code failure;
  // The comma makes the folder first and then looks at the error code, not at the returned bool:
  // create_directories returns false for a folder that already exists, which is no failure. An
  // empty string reports success.
  if (folder.empty() || (std::filesystem::create_directories(folder, failure), !failure)) return "";
  return "--snapshots: cannot make the folder " + folder + ": " + failure.message();
}

// 1 and up, said in the option's own help text.
CLI::Range StepRange() {
  // The lower limit keeps out 0, which in the state stands for no pictures during a rotation.
  // Clearing the description only shortens the help; the range is still checked.
  CLI::Range range(1, 1000000);
  range.description("");
  return range;
}

// The real host's own options: the view and its pictures.
void AddOcctHostOptions(CLI::App& app) {
  app.add_option_function<std::string>("--size", SetSize, "the view's window in pixels (1024x768)")
      ->type_name("WxH");
  // The callback runs only when the flag is given; otherwise swapInterval keeps its 0.
  app.add_flag_callback(
      "--vsync", [] { OcctHost().swapInterval = 1; },
      "ask the driver to show each frame at a\ndisplay refresh (swap interval 1), as the\n"
      "screen does; by default frames are not\nheld back (0)");
  // The option is kept in a variable because --snapshot-step names it below as a requirement;
  // CLI11 then refuses a step without a folder.
  CLI::Option* snapshots =
      app.add_option_function<std::string>(
             "--snapshots", SetSnapshotFolder,
             "a PNG of the view after each host operation;\nthey are taken inside the timed calls "
             "and\nadd to the figures, so leave them off for\nmeasurements")
          ->type_name("DIR");
  app.add_option_function<int>(
         "--snapshot-step", [](int step) { OcctHost().snapshotStep = step; },
         "with --snapshots, also a PNG every N steps of\neach rotation, so the pictures show "
         "the\nturn; they add to the figures too")
      ->type_name("N")
      ->check(StepRange())
      ->needs(snapshots);
}

}  // namespace

}  // namespace kalvor

int main(int argc, char** argv) {
  kalvor::OcctHostState& host = kalvor::OcctHost();
  // Progress lines are meant for someone watching, so they stay off when standard error goes to a
  // file or a pipe.
  host.progress = isatty(STDERR_FILENO) == 1;
  // Hooked before the run starts, so that the first host call already finds the hooks in place.
  kalvor::HookTimedCalls();
  // The option functions fill the same state object that these pointers lead into. The exit code
  // is held in a variable so that the session can be ended before main returns; its destructor
  // would also call Terminate, but not until static objects are destroyed.
  const int code = kalvor::RunHostProgram(
      argc, argv,
      {"kalvor-occt-host", kalvor::kDescription, kalvor::kFooter, &host.fileBox, &host.calls,
       kalvor::AddOcctHostOptions, kalvor::MakeSnapshotFolder});
  // The view goes before the process ends, while the display is still there.
  host.session.Terminate();
  return code;
}
