// The run record: one line of JSON per run appended to "Kalvor.runs.jsonl"
// beside the log, saying what was measured and whether all of the run
// reached the log.
#pragma once

#include <cstddef>

#include "bench/call_failures.h"
#include "bench/counts.h"
#include "files/log_file.h"
#include "platform/platform.h"

namespace kalvor {

class CIniFile;

// What the run itself knows at its end.
struct RunFacts {
  const char* modelName;    // the chosen file's name, in the system's text
  BenchmarkCounts counts;   // as run
  bool countsFromSettings;  // Kalvor.ini was read, rather than the defaults kept
  const CCallFailures* failures;
  const LogAccount* log;
};

// What is gathered around it for the record.
struct RunSurroundings {
  const char* version;  // the plug-in's
  bool modelFound;      // model holds the chosen file's facts
  FileFacts model;
  MachineFacts machine;
  OpenGlFacts opengl;
  TickCounter timer;  // what the durations were measured with
};

// The record of a run as one line of UTF-8 JSON ending in a line feed, in
// out. Returns its length; 0 when it does not fit in size bytes.
size_t FormatRunRecord(const RunFacts& run, const RunSurroundings& around, char* out, size_t size);

// False when the Options section of the settings file turns the record
// off with Context=0; true otherwise, without a settings file too.
bool RecordWanted(CIniFile& settings);

// Gathers the surroundings and appends the record to Kalvor.runs.jsonl in
// the current folder with one write, under the log's rules: never to a
// pipe, a device or a read-only file. Runs ending together each append
// their own line; a record begins on a fresh line when the file does not
// end in one. Every failure is silent, and what the file held stays.
void WriteRunRecord(const RunFacts& run);

}  // namespace kalvor
