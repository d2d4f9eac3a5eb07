// What GLX says about the view's window: its visual, and the swap interval
// the driver grants. Kept apart from the kernel's headers, which do not mix
// with Xlib's macros.
#pragma once

#include <string>

namespace kalvor {

// The answer to a swap interval request on one window.
struct SwapIntervalGrant {
  int requested = 0;
  // What the driver reports for the window afterwards; -1 when GLX offers
  // no way to ask (neither GLX_EXT_swap_control nor GLX_MESA_swap_control).
  int granted = -1;
  // The extension that set and read it back, empty for none.
  std::string extension;
};

// Asks for interval on the window (display is an Xlib Display*) and reads
// back what the driver granted. The window's GL context must be current.
SwapIntervalGrant RequestSwapInterval(void* display, unsigned long window, int interval);

// The window's visual, for example "0x21 TrueColor depth 24".
std::string DescribeVisual(void* display, unsigned long window);

}  // namespace kalvor
