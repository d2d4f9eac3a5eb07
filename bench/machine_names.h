// The system's name and the processor's model, read from the texts in which
// the system describes itself.
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace kalvor {

// The value of the first line of text that starts with key, after the
// separator and the blanks that follow it, up to the line's end; quotes
// around it and a CR at its end are dropped. Empty when no line has the key.
void LineValue(const char* text, const char* key, char separator, char* out, size_t size);

// Takes the system's name (PRETTY_NAME) and the first processor's model
// ("model name") from the description texts where they give them; the
// platform's own texts stay otherwise.
void NameMachine(MachineFacts* facts);

}  // namespace kalvor
