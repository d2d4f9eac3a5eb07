// Reads the bytes of a Kalvor.log (Windows-1251, CR LF before each line).
#pragma once

#include <string>

#include "report/log_model.h"

// Splits the log into runs. Each run starts with two separator lines and the
// start event; its summary gives the figures. A run that ends before its
// summary does is incomplete; lines that belong to no run, or that do not
// fit where they stand, are skipped with a warning naming the line.
ParsedLog ParseLog(const std::string& bytes);
