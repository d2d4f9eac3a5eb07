// What the completion message adds when a run's results did not all reach
// the log.
#pragma once

#include "files/log_file.h"

namespace kalvor {

// The Windows-1251 line that says why the log lacks the run, after its last
// bytes were written: it could not be opened (another program holds it, or
// it cannot be written) or the system took fewer bytes than it was given.
// Null when all of them reached the file.
const char* LostLogNote(const LogAccount& log);

}  // namespace kalvor
