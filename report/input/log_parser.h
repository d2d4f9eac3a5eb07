// Reads a Kalvor.log: Windows-1251 text with CR LF before each line. A line
// that is valid UTF-8 is read as UTF-8, for a log an editor saved again.
#pragma once

#include <istream>
#include <string>

#include "report/model/log_model.h"

namespace kalvor {

// Splits the log into runs, reading it line by line. A run starts with its
// start event; its summary gives the figures. A run that ends before its
// summary does is incomplete. Its start and end are the timestamps of its
// first and last events. A run whose summary does not hold what it
// announces, or holds a figure that is not a time, is damaged; so are two
// runs whose records are mixed: a run that another's start cuts short, and
// that other run, once a line turns up in it that does not fit. Lines that
// belong to no run, or that do not fit where they stand, are skipped with a
// warning naming the line.
ParsedLog ReadLog(std::istream& in);
ParsedLog ParseLog(const std::string& bytes);

}  // namespace kalvor
