/*
 * Drops the start-up lines from captured standard error, judging each line by how it begins.
 */
#include "host_header.h"

#include <sstream>

namespace kalvor {

std::string WithoutHeader(const std::string& err) {
  static const char* const kStarts[] = {
      "kalvor-occt-host: OpenGL renderer ", "kalvor-occt-host: window ",
      "kalvor-occt-host: swap interval ", "kalvor-occt-host: model "};
  std::istringstream in(err);
  std::string rest;
  for (std::string line; std::getline(in, line);) {
    bool header = false;
    for (const char* start : kStarts) header = header || line.rfind(start, 0) == 0;
    // A last line without a newline leaves the stream at its end, so none is added.
    if (!header) rest += line + (in.eof() ? "" : "\n");
  }
  return rest;
}

}  // namespace kalvor
