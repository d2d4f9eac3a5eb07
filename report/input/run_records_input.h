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

// Reads the record beside each log that has one, once for logs that share
// it, and joins it to their runs into each log's contexts. A run whose
// record lists failed host calls or bytes the log did not take is damaged
// with kFailedRun, so that no comparison takes it. A record
// that is no file (a FIFO, a device) is not read. Returns the warnings for
// the reader, each "path:line: text" or "path: text", of each kind the first
// kShownRecordWarnings and a count of the rest: the record's damaged lines,
// records that match no run (a run the log never took, a record of another
// log), and runs without their record (missing, damaged, or one record
// matching them and another alike), by their start as the report shows it.
// A record that matches no run comes with its warning, for the words that
// say why its run failed (RecordWarningText).
std::vector<RecordWarning> ReadRunRecords(std::vector<LabelledLog>* logs);

// Splits each label whose recorded runs measured different models or
// renderers into one label per group, named after its model (and
// renderer), so that runs are compared group by group; runs without a
// record then make a group of their own. The baseline becomes its first
// group. Returns the notes that say so, and one for each label whose
// models differ from the baseline's.
std::vector<Note> GroupByWhatWasMeasured(std::vector<LabelledLog>* logs, std::size_t* baseline);

}  // namespace kalvor
