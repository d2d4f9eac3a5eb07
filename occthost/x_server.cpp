/*
 * Asks the X server for GLX by name; the three numbers returned go unused.
 */
#include "occthost/x_server.h"

#include <X11/Xlib.h>

namespace kalvor {

bool ServerHasGlx(Aspect_XDisplay* display) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  return XQueryExtension(reinterpret_cast<Display*>(display), "GLX", &opcode, &event, &error) ==
         True;
}

}  // namespace kalvor
