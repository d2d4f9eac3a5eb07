// The real host: an assembly viewer on a CAD kernel that loads the plug-in
// the way the CAD host does and really opens and renders what it is asked.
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

int UsageError(const std::string& message) {
  std::fprintf(stderr, "kalvor-occt-host: %s\n(see --help)\n", message.c_str());
  return 2;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  return std::sscanf(text.c_str(), "%dx%d", width, height) == 2 && *width >= 16 && *height >= 16 &&
         *width <= 8192 && *height <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
  OcctHostState& host = OcctHost();
  const char* pluginPath = nullptr;
  const char* tracePath = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (option == "--cancel") {
      host.fileBox = {true, ""};
    } else if (option == "--file" && hasValue) {
      host.fileBox = {true, argv[++i]};
      if (host.fileBox.path.empty() || host.fileBox.path.size() > kMaxFileName) {
        return UsageError("--file needs a path of 1 to 254 bytes");
      }
    } else if (option == "--size" && hasValue) {
      if (!ParseSize(argv[++i], &host.width, &host.height)) {
        return UsageError("--size needs WIDTHxHEIGHT, 16 to 8192 pixels each");
      }
    } else if (option == "--snapshots" && hasValue) {
      host.snapshotDir = argv[++i];
      std::error_code error;
      std::filesystem::create_directories(host.snapshotDir, error);
      if (error) return UsageError("cannot make the folder " + host.snapshotDir);
    } else if (option == "--trace" && hasValue) {
      tracePath = argv[++i];
    } else if (option.size() > 1 && option[0] == '-') {
      return UsageError("unknown option or missing value: " + option);
    } else if (pluginPath == nullptr) {
      pluginPath = argv[i];
    } else {
      return UsageError("one plug-in only");
    }
  }
  if (pluginPath == nullptr) return UsageError("no plug-in named");
  if (tracePath != nullptr) {
    host.trace = std::fopen(tracePath, "wb");
    if (host.trace == nullptr) return UsageError(std::string("cannot write ") + tracePath);
  }
  const int code = RunPlugin(pluginPath, host.trace);
  host.session.Terminate();
  if (host.trace != nullptr) std::fclose(host.trace);
  return code;
}
