// The real host: an assembly viewer on a CAD kernel that loads the plug-in
// the way the CAD host does and really opens and renders what it is asked.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "occthost/host_state.h"

namespace {

const char kUsage[] =
    "usage: kalvor-occt-host [options] PLUGIN\n"
    "\n"
    "Opens one 3D view on the X display (DISPLAY), loads PLUGIN (kalvor.so)\n"
    "and calls its start-up entry ufsta once; ufusr_ask_unload 3 keeps it\n"
    "loaded until the host exits.\n"
    "\n"
    "  --file PATH       answer the file box with PATH (at most 254 bytes):\n"
    "                    a STEP file, or IGES (.igs, .iges) or BREP (.brep)\n"
    "  --cancel          answer the file box with no file\n"
    "                    (neither: asked at a prompt on a terminal, else none)\n"
    "  --size WxH        the view's window in pixels (1024x768)\n"
    "  --snapshots DIR   a PNG of the view after each host operation; they\n"
    "                    are taken inside the timed calls and add to the\n"
    "                    figures, so leave them off for measurements\n"
    "  --trace FILE      every host call, its result, the frames it rendered\n"
    "                    and the microseconds it really spent\n"
    "  --help            show this text\n"
    "\n"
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
    "Every call that draws returns when its frames are finished on the GPU.\n";

bool ParseSize(const std::string& text, int* width, int* height) {
  return std::sscanf(text.c_str(), "%dx%d", width, height) == 2 && *width >= 16 && *height >= 16 &&
         *width <= 8192 && *height <= 8192;
}

// The real host's own options; false for any other.
bool OcctHostOption(const std::string& option, const std::string& value, std::string* error) {
  OcctHostState& host = OcctHost();
  if (option == "--size") {
    if (!ParseSize(value, &host.width, &host.height)) {
      *error = "--size needs WIDTHxHEIGHT, 16 to 8192 pixels each";
    }
    return true;
  }
  if (option == "--snapshots") {
    host.snapshotDir = value;
    std::error_code failure;
    std::filesystem::create_directories(value, failure);
    if (failure) *error = "cannot make the folder " + value;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  OcctHost().progress = isatty(STDERR_FILENO) == 1;
  const int code = RunHostProgram(
      argc, argv,
      {"kalvor-occt-host", kUsage, &OcctHost().fileBox, &OcctHost().trace, OcctHostOption});
  // The view goes before the process ends, while the display is still there.
  OcctHost().session.Terminate();
  return code;
}
