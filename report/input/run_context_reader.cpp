/*
 * Turns a stream of JSON lines into RunContexts and passes them to a callback in the order of the
 * lines. ReadRunContexts gathers lines into a batch, and a full batch is parsed on several threads
 * by ParseRecord, which shares no changing state between lines. The results are then walked in
 * order, where a record goes to the callback and a bad line to the damaged list. The small helpers
 * read a missing member or one of the wrong type as empty, so only the version and the start time
 * can make ParseRecord refuse a JSON object.
 */
#include "report/input/run_context_reader.h"

#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "report/input/line_reader.h"
#include "report/model/worker_threads.h"

namespace kalvor {

namespace {

using nlohmann::json;

// A missing member and an empty string look the same to the caller. The type is checked before
// get, which throws on a mismatch.
std::string Text(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number written with a fraction, such as 3.0, is no integer here and gives nothing.
std::optional<std::int64_t> Integer(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

// Gives a null value rather than failing, and find on null returns end, so lookups can be chained
// without checks. The reference may point into object, which must outlive it.
const json& Member(const json& object, const char* key) {
  static const json kNone;
  const auto it = object.find(key);
  return it != object.end() && it->is_object() ? *it : kNone;
}

// "2011-06-09T14:30:35.120", as the record writes it.
std::optional<LogTime> ParseIso(const std::string& text) {
  int year, month, day, hour, minute, second, millisecond;
  char end;
  // The final %c catches anything left after the milliseconds. The 23 characters of
  // 2011-6-09T14:30:35.120Z pass the length test, but the Z makes an eighth conversion and the
  // text is refused.
  if (text.size() != 23 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &year, &month,
                                       &day, &hour, &minute, &second, &millisecond, &end) != 7) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  LogTime time;
  time.year = static_cast<std::int16_t>(year);
  time.month = static_cast<std::int8_t>(month);
  time.day = static_cast<std::int8_t>(day);
  time.hour = static_cast<std::int8_t>(hour);
  time.minute = static_cast<std::int8_t>(minute);
  time.second = static_cast<std::int8_t>(second);
  time.millisecond = static_cast<std::int16_t>(millisecond);
  return time;
}

std::string Joined(const std::string& first, const std::string& second, const char* between) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + between + second;
}

// The record of one run, or nothing when the line is not one.
std::optional<RunContext> ParseRecord(const std::string& line) {
  // With exceptions off, malformed text comes back as a discarded value.
  const json record = json::parse(line, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return std::nullopt;
  RunContext context;
  context.kalvor = Text(record, "kalvor");
  const std::optional<LogTime> start = ParseIso(Text(Member(record, "start"), "iso"));
  if (context.kalvor.empty() || !start) return std::nullopt;
  context.start = *start;
  // A missing or malformed end does not refuse the record; CRunJoiner then matches it on its start
  // alone.
  context.end = ParseIso(Text(Member(record, "end"), "iso"));

  const json& model = Member(record, "model");
  context.model = Text(model, "name");
  context.modelSize = Integer(model, "size");
  context.modelModified = Text(model, "modified");

  const json& counts = Member(record, "counts");
  const char* const keys[3] = {"RotateEdge", "Render", "RotateSolid"};
  // The position in keys is the index in counts; a count that is absent stays without a value, not
  // 0.
  for (int s = 0; s < 3; ++s) context.counts[s] = Integer(counts, keys[s]);
  context.countsFromSettings = Text(counts, "from") == "Kalvor.ini";

  const auto calls = record.find("calls");
  if (calls != record.end() && calls->is_array()) {
    for (const json& call : *calls) {
      if (!call.is_object()) continue;
      context.failedCalls.push_back({Text(call, "call"), Integer(call, "code").value_or(0),
                                     Integer(call, "count").value_or(0)});
    }
  }
  context.unlistedFailures = Integer(record, "unlistedCallFailures").value_or(0);

  const json& log = Member(record, "log");
  const auto opened = log.find("opened");
  // Without a true value here CRunJoiner matches the record to no run.
  context.logOpened = opened != log.end() && opened->is_boolean() && opened->get<bool>();
  context.logFailure = Text(log, "failure");
  context.logGiven = Integer(log, "given").value_or(0);
  context.logAccepted = Integer(log, "accepted").value_or(0);

  const json& system = Member(record, "system");
  context.system = Joined(Text(system, "name"), Text(system, "version"), ", ");
  const json& processor = Member(record, "processor");
  const std::optional<std::int64_t> logical = Integer(processor, "logical");
  // A model X with 8 gives "X, 8 logical processors"; a count that is missing, zero or negative
  // leaves the model alone.
  context.processor =
      Joined(Text(processor, "model"),
             logical && *logical > 0 ? std::to_string(*logical) + " logical processors" : "", ", ");
  context.memory = Integer(record, "memory");
  const auto adapters = record.find("adapters");
  if (adapters != record.end() && adapters->is_array()) {
    for (const json& adapter : *adapters) {
      if (adapter.is_string()) context.adapters.push_back(adapter.get<std::string>());
    }
  }
  const json& host = Member(record, "host");
  const std::string hostVersion = Text(host, "version");
  const auto cut = host.find("path_cut");
  const bool pathCut = cut != host.end() && cut->is_boolean() && cut->get<bool>();
  context.host = Joined(Text(host, "path") + (pathCut ? "… (path cut short in the record)" : ""),
                        hostVersion.empty() ? "" : "version " + hostVersion, ", ");
  context.hostVersion = hostVersion;
  const json& machine = Member(record, "machine");
  context.machineName = Text(machine, "name");
  context.machineId = Text(machine, "id");
  const json& driver = Member(record, "driver");
  context.driverVersion = Text(driver, "version");
  context.driverDate = Text(driver, "date");
  const json& opengl = Member(record, "opengl");
  context.renderer = Text(opengl, "renderer");
  context.vendor = Text(opengl, "vendor");
  context.glVersion = Text(opengl, "version");
  const std::optional<std::int64_t> step = Integer(Member(record, "timer"), "step_ms");
  // A step_ms of 16 becomes 0.016; a step that is missing, zero or negative leaves timerStep at
  // its default.
  if (step && *step > 0) context.timerStep = double(*step) / 1000;
  return context;
}

}  // namespace

RecordLines ReadRunContexts(std::istream& in, const std::function<void(RunContext&&)>& take) {
  RecordLines lines;
  const auto damaged = [&](std::int64_t line, std::string text) {
    // The count goes on after the list is full, so callers can tell how many lines are not shown.
    ++lines.damagedCount;
    if (lines.damaged.size() < kShownRecordWarnings) lines.damaged.push_back({line, std::move(text)});
  };
  // Lines are parsed on several threads a batch at a time and handed on in
  // their order; a batch holds at most so many lines and bytes.
  const std::size_t kBatchLines = 2048, kBatchBytes = std::size_t(4) << 20;
  struct Pending {
    std::int64_t line;
    std::uint64_t length;
    std::string bytes;  // none for a line too long
    std::optional<RunContext> context = std::nullopt;
  };
  std::vector<Pending> batch;
  std::size_t batchBytes = 0;
  const auto handOn = [&] {
    std::atomic<std::size_t> next{0};
    const auto parse = [&] {
      // Each thread claims an index by raising next, so no two work on the same element and batch
      // needs no lock.
      for (std::size_t i = next++; i < batch.size(); i = next++) {
        if (batch[i].length <= kMaxRecordLineBytes) batch[i].context = ParseRecord(batch[i].bytes);
      }
    };
    RunOnThreads(ThreadsFor(batch.size(), 64), parse);
    for (Pending& pending : batch) {
      // Length is tested first, since a line too long was not parsed either and would otherwise be
      // reported as not a record.
      if (pending.length > kMaxRecordLineBytes) {
        damaged(pending.line, "run record line of " + std::to_string(pending.length) +
                                  " bytes skipped: too long");
      } else if (!pending.context) {
        damaged(pending.line, "run record line skipped: not a record of a run");
      } else {
        pending.context->line = pending.line;
        take(std::move(*pending.context));
      }
    }
    batch.clear();
    batchBytes = 0;
  };
  CLineReader reader(in, kMaxRecordLineBytes);
  std::string bytes;
  std::uint64_t length = 0;
  // Empty lines are counted too, so that the numbers in warnings fit the file.
  for (std::int64_t line = 1; reader.Next(&bytes, &length); ++line) {
    if (length == 0) continue;
    batch.push_back({line, length, length > kMaxRecordLineBytes ? std::string() : bytes});
    batchBytes += batch.back().bytes.size();
    if (batch.size() == kBatchLines || batchBytes >= kBatchBytes) handOn();
  }
  // Hands on the last lines, which reached neither limit.
  handOn();
  lines.readToEnd = reader.Good();
  return lines;
}

}  // namespace kalvor
