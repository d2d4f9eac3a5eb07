/*
 * Requests a swap interval for one window, reads back what the driver granted, and puts a window's
 * visual into words. GLX_EXT_swap_control is tried first because it takes the window as an
 * argument; GLX_MESA_swap_control is the fallback and acts on the current context. Nothing is kept
 * between calls.
 */
#include "occthost/glx_display.h"

#include <GL/glx.h>
#include <GL/glxext.h>

#include <cstdio>
#include <cstring>

namespace kalvor {

namespace {

// True when the space-separated list names the extension exactly.
bool HasExtension(const char* list, const char* name) {
  const size_t length = std::strlen(name);
  // A search for GLX_EXT_swap_control also hits GLX_EXT_swap_control_tear, so a hit counts only
  // between spaces or the ends of the list; otherwise the search goes on behind it. A null list
  // yields false.
  for (const char* at = list; at != nullptr && (at = std::strstr(at, name)) != nullptr;
       at += length) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

template <typename Function>
Function Lookup(const char* name) {
  return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

const char* VisualClass(int value) {
  // StaticGray shares the default with values that are no X class.
  switch (value) {
    case TrueColor:
      return "TrueColor";
    case DirectColor:
      return "DirectColor";
    case PseudoColor:
      return "PseudoColor";
    case StaticColor:
      return "StaticColor";
    case GrayScale:
      return "GrayScale";
    default:
      return "StaticGray";
  }
}

}  // namespace

SwapIntervalGrant RequestSwapInterval(void* display, unsigned long window, int interval) {
  Display* x = static_cast<Display*>(display);
  SwapIntervalGrant grant;
  grant.requested = interval;
  const char* extensions = glXQueryExtensionsString(x, DefaultScreen(x));
  const auto setExt = Lookup<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT");
  // The pointer alone proves nothing: GLX may return one for a function the driver does not
  // support, so the extension list must name it too.
  if (HasExtension(extensions, "GLX_EXT_swap_control") && setExt != nullptr) {
    setExt(x, window, interval);
    unsigned int granted = 0;
    glXQueryDrawable(x, window, GLX_SWAP_INTERVAL_EXT, &granted);
    grant.granted = static_cast<int>(granted);
    grant.extension = "GLX_EXT_swap_control";
    return grant;
  }
  // The MESA call works on the current context's drawable: the view's.
  const auto setMesa = Lookup<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA");
  const auto getMesa = Lookup<PFNGLXGETSWAPINTERVALMESAPROC>("glXGetSwapIntervalMESA");
  if (HasExtension(extensions, "GLX_MESA_swap_control") && setMesa != nullptr &&
      getMesa != nullptr) {
    setMesa(static_cast<unsigned int>(interval));
    grant.granted = getMesa();
    grant.extension = "GLX_MESA_swap_control";
  }
  return grant;
}

std::string DescribeVisual(void* display, unsigned long window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(static_cast<Display*>(display), window, &attributes) == 0 ||
      attributes.visual == nullptr) {
    return "unknown";
  }
  char text[96];
  std::snprintf(text, sizeof text, "0x%lx %s depth %d", attributes.visual->visualid,
                VisualClass(attributes.visual->c_class), attributes.depth);
  return text;
}

}  // namespace kalvor
