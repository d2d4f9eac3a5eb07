/*
 * Turns the log's account into the line to show, asking first whether the log opened at all.
 */
#include "bench/log_note.h"

#include "bench/texts.h"

namespace kalvor {

const char* LostLogNote(const LogAccount& log) {
  if (!log.opened)
    return log.failure == kFileHeldElsewhere ? texts::kLogHeld : texts::kLogNotWritable;
  return log.accepted < log.given ? texts::kLogWriteFailed.c_str() : nullptr;
}

}  // namespace kalvor
