// The fleet's changes in words: the verdicts as the report says them, and
// one line per event and figure.
#pragma once

#include <string>

#include "fleet/changes.h"

namespace kalvor::fleet {

// "slower", "faster", "no difference shown", "too few runs to tell".
const char* VerdictWords(ChangeVerdict verdict);

// "driver 31.0.15 -> 31.0.21 (on Card X), 20 machines (2 with too few runs)"
// or "unannounced step on ws-042 (id)".
std::string EventTitle(const ChangeEvent& event);

// "overall: 5.2 % slower (95 % CI 3.1 % to 7.4 % slower); machines apart by
// 1.0 %; differing: ws-07" or "zoom: too few runs to tell".
std::string FigureLine(const ChangeEvent& event);

}  // namespace kalvor::fleet
