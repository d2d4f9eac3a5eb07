// What the X server of a display connection offers.
#pragma once

// The kernel's display connection.
struct Aspect_XDisplay;

namespace kalvor {

// True when the server has the GLX extension, which OpenGL rendering needs.
bool ServerHasGlx(Aspect_XDisplay* display);

}  // namespace kalvor
