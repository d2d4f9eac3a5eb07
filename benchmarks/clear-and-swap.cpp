// The floor of a frame on an X display: a window of the given size, the
// same kind of GLX configuration the kernel's viewer asks for, and frames
// that only clear the window and swap, finished on the GPU once all are
// drawn, as the real host finishes the frames of a rotation. Prints the
// mean frame time in milliseconds.
// Built and run by benchmarks/bench-vs-draw.sh; not part of the plug-in.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kProgram[] = "clear-and-swap";

// Returns the exit status for a bad command line, so that main can report and return in one
// statement.
int Usage(const char* error) {
  if (error != nullptr) std::fprintf(stderr, "%s: %s (see --help)\n", kProgram, error);
  return 2;
}

// Whole numbers above zero only.
bool ParseCount(const char* text, int* value) {
  // end tells a number from other text: it stays at text when there are no digits, and stops
  // before the null when something follows them. A value too large for long comes back as the
  // largest one, which the range check refuses; the same check makes the cast to int lossless. On
  // failure *value is left as it was.
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 1 || parsed > 1000000) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Splits at the first x, so "1024x768" gives 1024 and 768, while in "1024x768x2" the second part
// is "768x2" and is refused. The width may already be stored when the height fails.
bool ParseSize(const char* text, int* width, int* height) {
  const std::string size(text);
  const size_t x = size.find('x');
  return x != std::string::npos && ParseCount(size.substr(0, x).c_str(), width) &&
         ParseCount(size.substr(x + 1).c_str(), height);
}

// Milliseconds on a clock that does not jump when the system time is set. Its zero is arbitrary,
// so only differences between two calls mean anything.
double Now() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1024;
  int height = 768;
  int frames = 360;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
      std::printf(
          "Usage: %s [--size=WxH] [--frames=N]\n"
          "Clears a window and swaps, N frames (360) at WxH (1024x768), then\n"
          "waits for the GPU; prints the mean frame time in milliseconds.\n",
          kProgram);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("%s 1\n", kProgram);
      return 0;
    }
    if (std::strncmp(arg, "--size=", 7) == 0) {
      if (!ParseSize(arg + 7, &width, &height)) return Usage("--size needs WxH");
    } else if (std::strncmp(arg, "--frames=", 9) == 0) {
      if (!ParseCount(arg + 9, &frames)) return Usage("--frames needs a count above 0");
    } else {
      return Usage((std::string("unknown argument ") + arg).c_str());
    }
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the X display\n", kProgram);
    return 1;
  }
  // Pairs of a name and a value, ended by None. The depth and stencil sizes are minimums, so a
  // configuration with more bits also matches.
  const int attributes[] = {GLX_X_RENDERABLE,
                            True,
                            GLX_DRAWABLE_TYPE,
                            GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE,
                            GLX_RGBA_BIT,
                            GLX_X_VISUAL_TYPE,
                            GLX_TRUE_COLOR,
                            GLX_DEPTH_SIZE,
                            16,
                            GLX_STENCIL_SIZE,
                            1,
                            GLX_DOUBLEBUFFER,
                            True,
                            None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
  XVisualInfo* visual = count > 0 ? glXGetVisualFromFBConfig(display, configs[0]) : nullptr;
  if (visual == nullptr) {
    std::fprintf(stderr, "%s: the display has no double-buffered GLX configuration\n", kProgram);
    return 1;
  }
  const Window root = RootWindow(display, visual->screen);
  XSetWindowAttributes windowAttributes{};
  // The chosen visual may differ from the root window's, and a window cannot inherit a colormap
  // made for another visual; creating it would then fail with a BadMatch error.
  windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
  // Asks for the MapNotify event that the loop below waits for. Without this mask the event would
  // not arrive and the loop would not end.
  windowAttributes.event_mask = StructureNotifyMask;
  const Window window =
      XCreateWindow(display, root, 0, 0, width, height, 0, visual->depth, InputOutput,
                    visual->visual, CWColormap | CWEventMask, &windowAttributes);
  XMapWindow(display, window);
  // Drawing starts only once the window is mapped; other events are dropped.
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  const GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
  if (context == nullptr || !glXMakeCurrent(display, window, context)) {
    std::fprintf(stderr, "%s: cannot make a GLX context current on the window\n", kProgram);
    return 1;
  }
  glViewport(0, 0, width, height);
  glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
  const auto frame = [&]() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glXSwapBuffers(display, window);
  };
  frame();  // the first frame allocates the buffers
  // Waits for the first frame to complete, so that its setup cost stays outside the measured time.
  glFinish();
  const double start = Now();
  for (int i = 0; i < frames; ++i) frame();
  // Must come before the clock is read: swaps can return while the GPU still has work queued, and
  // the mean would miss that work. 360 frames in 720 ms print 2.0000.
  glFinish();
  const double spent = Now() - start;
  std::printf("%.4f\n", spent / frames);

  // The context is released from the window before either is destroyed, and the display is closed
  // last because the calls before it use it.
  glXMakeCurrent(display, None, nullptr);
  glXDestroyContext(display, context);
  XDestroyWindow(display, window);
  XFree(visual);
  XFree(configs);
  XCloseDisplay(display);
  return 0;
}
