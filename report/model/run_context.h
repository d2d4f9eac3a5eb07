// What Kalvor.runs.jsonl, the run record beside a log, says of each run:
// what was measured, and whether all of the run reached the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/model/log_model.h"

namespace kalvor {

// A timed host call that returned a failure code, and how many times.
struct FailedCall {
  std::string call;
  std::int64_t code = 0;
  std::int64_t count = 0;
};

// One run's record. Texts are UTF-8 and empty where the record has none.
struct RunContext {
  std::int64_t line = 0;       // 1-based line in its file
  std::string kalvor;          // the plug-in's version
  LogTime start;               // the run's first timestamp
  std::optional<LogTime> end;  // its last one
  std::string model;           // the chosen file's name
  std::optional<std::int64_t> modelSize;
  std::string modelModified;              // ISO 8601, UTC
  std::optional<std::int64_t> counts[3];  // as run, by LogSeries
  bool countsFromSettings = false;
  std::vector<FailedCall> failedCalls;
  std::int64_t unlistedFailures = 0;
  bool logOpened = false;
  std::string logFailure;        // why it was not opened: "held", "not writable"
  std::int64_t logGiven = 0;     // the bytes the run gave the log
  std::int64_t logAccepted = 0;  // the bytes the system took
  std::string system;            // name and version
  std::string processor;         // model and logical processors
  std::optional<std::int64_t> memory;
  std::vector<std::string> adapters;
  std::string host;                         // path, marked when cut, and version when there is one
  std::string hostVersion;                  // the host's version alone
  std::string machineName, machineId;       // the machine's name and stable id
  std::string driverVersion, driverDate;    // the display driver's, where the system gives them
  std::string renderer, vendor, glVersion;  // empty without an OpenGL context
  // The step of the run's figures, in seconds: its timer's, where the record names it.
  std::optional<double> timerStep;
};

// Whether the run failed: timed host calls failed, or the log did not take
// every byte.
bool Failed(const RunContext& context);

// A warning for the reader of the run records beside a log: its text, and
// for a record that matches no run of the log, that record, whose failure
// report/words adds.
struct RecordWarning {
  std::string text;
  std::optional<RunContext> unmatched = std::nullopt;
};

}  // namespace kalvor
