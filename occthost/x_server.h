// What the X server of a display connection offers.
#pragma once

struct Aspect_XDisplay;

// True when the server has the GLX extension, which OpenGL rendering needs.
bool ServerHasGlx(Aspect_XDisplay* display);
