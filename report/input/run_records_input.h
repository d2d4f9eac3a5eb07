// The run records beside the logs a report covers: read, joined to the
// logs' runs, and the labels split where their runs measured different
// things.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/model/note.h"
#include "report/model/report_data.h"
#include "report/model/run_context.h"

namespace kalvor {

// Kalvor.runs.jsonl in the folder of the log at logPath.
std::string RunRecordPath(const std::string& logPath);

// Joins the records to the log's runs into log->contexts, and keeps the
// records of runs the log does not hold in log->unmatched. A run whose
// record lists failed host calls or bytes the log did not take is damaged
// with kFailedRun, so that no comparison takes it. Returns the warnings for
// the reader of the record's damaged lines, each "path:line: text" or
// "path: text".
std::vector<std::string> AttachRunRecords(const RunContexts& contexts, const std::string& path,
                                          LabelledLog* log);

// Reads the record beside the log, when there is one, and attaches it.
// Returns the warnings, a record that cannot be read among them.
std::vector<std::string> ReadRunRecords(LabelledLog* log);

// Splits each label whose recorded runs measured different models or
// renderers into one label per group, named after its model (and
// renderer), so that runs are compared group by group; runs without a
// record then make a group of their own. The baseline becomes its first
// group. Returns the notes that say so, and one for each label whose
// models differ from the baseline's.
std::vector<Note> GroupByWhatWasMeasured(std::vector<LabelledLog>* logs,
                                                std::size_t* baseline);

}  // namespace kalvor
