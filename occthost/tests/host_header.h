// The header the real host prints on standard error at start.
#pragma once

#include <string>

namespace kalvor {

// Standard error without the header's lines (the renderer, window, swap
// interval and model lines), for checks of what else the host said.
std::string WithoutHeader(const std::string& err);

}  // namespace kalvor
