/*
 * Collects facts about the model file, the machine, OpenGL and the timer, and appends them with
 * the run's own facts to the record file as one JSON line. WriteRunRecord drives this: it fills a
 * RunSurroundings, has FormatRunRecord build the line, and writes the result. The helpers each add
 * members to the object that FormatRunRecord has opened, so the order of their calls is the order
 * in the line. None of them checks for space, because CJsonLine remembers a cut and Finish then
 * returns 0.
 */
#include "bench/run_record.h"

#include <new>

#include "bench/json_line.h"
#include "bench/machine_names.h"
#include "bench/ticks.h"
#include "files/ini_file.h"
#include "kalvor_version.h"
#include "text/cp1251.h"

namespace kalvor {

namespace {

// The record's largest line: every text at its longest, escaped, fits.
const size_t kRecordSize = 32 * 1024;

// The value is null when the log has no timestamps and otherwise an object with two forms of the
// same time, so a reader of the record has to accept both.
void Time(CJsonLine& line, const char* key, const LogAccount& log, const LocalTime& time) {
  if (log.timestamps == 0) {
    line.Null(key);
    return;
  }
  // The timestamp record's text as the log holds it, in UTF-8.
  char record[kTimestampSize];
  FormatTimestamp(time, record);
  // A Windows-1251 character takes at most three bytes in UTF-8, so this holds the longest record.
  char text[3 * kTimestampSize];
  Cp1251ToUtf8(record, text, sizeof text);
  char iso[32];
  // Years count from 1900 and months from 0: year 124 with month 0 prints as 2024-01. The time is
  // local, so no zone letter follows, unlike the UTC time in Model.
  FormatText(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", time.year + 1900,
             time.month + 1, time.day, time.hour, time.minute, time.second, time.millisecond);
  line.BeginObject(key);
  line.String("text", text);
  line.String("iso", iso);
  line.EndObject();
}

// Writes size and modified as null when the file's facts could not be read, so that the object has
// the same members in each record.
void Model(CJsonLine& line, const RunFacts& run, const RunSurroundings& around) {
  char name[3 * 256];
  SystemTextToUtf8(run.modelName, name, sizeof name);
  line.BeginObject("model");
  line.String("name", name);
  if (around.modelFound) {
    const LocalTime& t = around.model.modifiedUtc;
    char modified[32];
    FormatText(modified, sizeof modified, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year + 1900,
               t.month + 1, t.day, t.hour, t.minute, t.second);
    line.Integer("size", static_cast<long long>(around.model.size));
    line.String("modified", modified);
  } else {
    line.Null("size");
    line.Null("modified");
  }
  line.EndObject();
}

// RunBenchmark passes the counts as AllocateSeriesTimes left them, so a series that got no array
// shows 0 here, whatever the settings asked for. "from" tells only that the settings file was
// read, not that it gave each count.
void Counts(CJsonLine& line, const RunFacts& run) {
  line.BeginObject("counts");
  line.Integer("RotateEdge", run.counts.RotateEdge);
  line.Integer("Render", run.counts.Render);
  line.Integer("RotateSolid", run.counts.RotateSolid);
  line.String("from", run.countsFromSettings ? "Kalvor.ini" : "defaults");
  line.EndObject();
}

// The failures of a run are the sum of the entries' counts plus unlistedCallFailures, as long as
// no count has reached its limit.
void Calls(CJsonLine& line, const CCallFailures& failures) {
  line.BeginArray("calls");
  for (int i = 0; i < failures.EntryCount(); ++i) {
    const CallFailure& failure = failures.Entry(i);
    line.BeginObject(nullptr);
    line.String("call", failure.call);
    line.Integer("code", failure.code);
    line.Integer("count", failure.count);
    line.EndObject();
  }
  line.EndArray();
  line.Integer("unlistedCallFailures", failures.Unlisted());
}

// "failure" is present only when the log did not open. RunBenchmark flushes the log before it asks
// for the record, so the two byte totals cover the whole summary.
void Log(CJsonLine& line, const LogAccount& log) {
  line.BeginObject("log");
  line.Boolean("opened", log.opened);
  if (!log.opened)
    line.String("failure", log.failure == kFileHeldElsewhere ? "held" : "not writable");
  line.Integer("given", log.given);
  line.Integer("accepted", log.accepted);
  line.EndObject();
}

// Adds its members directly to the record's top object; the nested "machine" holds just the name
// and id.
void Machine(CJsonLine& line, const MachineFacts& machine) {
  line.BeginObject("system");
  line.String("name", machine.system);
  line.String("version", machine.systemVersion);
  line.EndObject();
  line.BeginObject("processor");
  line.String("model", machine.processor);
  line.Integer("logical", machine.logicalProcessors);
  line.EndObject();
  line.Integer("memory", static_cast<long long>(machine.memory));
  line.BeginArray("adapters");
  for (int i = 0; i < machine.adapterCount; ++i) line.String(nullptr, machine.adapters[i]);
  line.EndArray();
  line.BeginObject("host");
  line.String("path", machine.hostPath);
  line.Boolean("path_cut", machine.hostPathCut);
  line.String("version", machine.hostVersion);
  line.EndObject();
  line.BeginObject("machine");
  line.String("name", machine.machineName);
  line.String("id", machine.machineId);
  line.EndObject();
  line.BeginObject("driver");
  line.String("version", machine.driverVersion);
  line.String("date", machine.driverDate);
  line.EndObject();
}

// The durations are whole steps of the tick, read from the system's counter.
void Timer(CJsonLine& line, const TickCounter& timer) {
  // A missing name, or a figure that is not positive, becomes null, so that 0 cannot be taken for
  // a real resolution or frequency.
  line.BeginObject("timer");
  line.Integer("step_ms", kTickStepMs);
  if (timer.name != nullptr) {
    line.String("counter", timer.name);
  } else {
    line.Null("counter");
  }
  if (timer.resolutionNs > 0) {
    line.Integer("resolution_ns", timer.resolutionNs);
  } else {
    line.Null("resolution_ns");
  }
  if (timer.frequencyHz > 0) {
    line.Integer("frequency_hz", timer.frequencyHz);
  } else {
    line.Null("frequency_hz");
  }
  line.EndObject();
}

// Without a current context the strings are not read and the whole object is replaced by null.
void OpenGl(CJsonLine& line, const OpenGlFacts& opengl) {
  if (!opengl.current) {
    line.Null("opengl");
    return;
  }
  line.BeginObject("opengl");
  line.String("renderer", opengl.renderer);
  line.String("vendor", opengl.vendor);
  line.String("version", opengl.version);
  line.EndObject();
}

}  // namespace

// run.log and run.failures are dereferenced unconditionally, so neither may be null.
size_t FormatRunRecord(const RunFacts& run, const RunSurroundings& around, char* out, size_t size) {
  CJsonLine line(out, size);
  line.BeginObject(nullptr);
  line.String("kalvor", around.version);
  Time(line, "start", *run.log, run.log->first);
  Time(line, "end", *run.log, run.log->last);
  Model(line, run, around);
  Counts(line, run);
  Calls(line, *run.failures);
  Log(line, *run.log);
  Timer(line, around.timer);
  Machine(line, around.machine);
  OpenGl(line, around.opengl);
  line.EndObject();
  return line.Finish();
}

bool RecordWanted(CIniFile& settings) {
  char value[25];
  // Any value that ParseCount reads as 0 turns the record off, so a word without digits does so as
  // well; a missing key leaves it on.
  return !settings.GetString("Options", "Context", value, sizeof value) || ParseCount(value) != 0;
}

void WriteRunRecord(const RunFacts& run) {
  // A few kilobytes of facts and the line: on the heap, so that the host's
  // stack is not asked for them, and given up silently when they cannot be had.
  RunSurroundings* around = new (std::nothrow) RunSurroundings();
  char* line = new (std::nothrow) char[kRecordSize];
  // If either allocation failed, everything is skipped and the deletes below still run, which is
  // fine for a null pointer.
  if (around != nullptr && line != nullptr) {
    around->version = KALVOR_VERSION;
    around->modelFound = ReadFileFacts(run.modelName, &around->model);
    ReadMachineFacts(&around->machine);
    // Has to follow ReadMachineFacts, as it works on the texts and replaces the names held in the
    // same struct.
    NameMachine(&around->machine);
    ReadOpenGlFacts(&around->opengl);
    ReadTickCounter(&around->timer);
    // The line goes after a line feed of its own: a record cut before it
    // (a full disk, a file-size limit) ends there and spoils only itself.
    const size_t length = FormatRunRecord(run, *around, line + 1, kRecordSize - 1);
    // A line that was cut has length 0, and then the file is not opened at all.
    const FileHandle file = length > 0 ? OpenSharedAppendFile("Kalvor.runs.jsonl") : kNoFile;
    const int last = LastFileByte(file);
    const bool fresh = last < 0 || last == '\n';
    line[0] = '\n';
    // For a record of 900 bytes this writes 900 from line + 1 on a fresh line, or 901 from line
    // with the line feed in front. Both go out in one call, so that another run's record cannot
    // land between them.
    WriteFileBlock(file, fresh ? line + 1 : line, static_cast<int>(length + (fresh ? 0 : 1)));
    CloseFileHandle(file);
  }
  delete[] line;
  delete around;
}

}  // namespace kalvor
