// What Kalvor.runs.jsonl, the run record beside a log, says of each run:
// what was measured, and whether all of the run reached the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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

// A run's record, shared by the join and the log it belongs to, and by
// the runs whose records say the same.
using SharedRunContext = std::shared_ptr<const RunContext>;

// Each run's record by run, or none: the records once each, and per run an
// index, so that a million runs of one machine cost four bytes a run.
class CRunContexts {
 public:
  CRunContexts() = default;
  CRunContexts(std::initializer_list<SharedRunContext> contexts);
  std::size_t size() const { return m_index.size(); }
  void assign(std::size_t runs, const SharedRunContext& context);
  void resize(std::size_t runs) { m_index.resize(runs, 0); }
  // Run r's record; none past the end.
  SharedRunContext operator[](std::size_t r) const {
    return r < m_index.size() && m_index[r] != 0 ? m_pool[m_index[r] - 1] : nullptr;
  }
  void Set(std::size_t r, const SharedRunContext& context);
  void push_back(const SharedRunContext& context);

  // The runs' records in order, for range-for.
  class Iterator {
   public:
    Iterator(const CRunContexts* contexts, std::size_t at) : m_contexts(contexts), m_at(at) {}
    SharedRunContext operator*() const { return (*m_contexts)[m_at]; }
    Iterator& operator++() {
      ++m_at;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

   private:
    const CRunContexts* m_contexts;
    std::size_t m_at;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  // The index of the context in the pool, plus one; added when new.
  std::uint32_t IndexOf(const SharedRunContext& context);

  std::vector<SharedRunContext> m_pool;
  std::vector<std::uint32_t> m_index;  // by run: 0 for none
  std::unordered_map<const RunContext*, std::uint32_t> m_pooled;
};

// All that the record says of its run but its line and times, as one text:
// records alike have the same.
std::string AlikeKey(const RunContext& context);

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
