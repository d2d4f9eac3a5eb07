// What the run records say of a label's runs together: what was measured,
// and which runs measured the same.
#pragma once

#include <string>
#include <vector>

#include "report/model/report_data.h"
#include "report/model/run_context.h"

namespace kalvor {

// The run's OpenGL renderer, "no OpenGL context" without one.
std::string Renderer(const RunContext& context);

// Whether any run of the log has a record.
bool HasRunRecords(const LabelledLog& log);
// The records of the log's runs that have one, in run order.
std::vector<const RunContext*> RecordsOf(const LabelledLog& log);

// The group of a label's runs that measured one model with one renderer:
// runs of one group are compared with each other, runs of different ones
// not. "" for a run without a record.
std::string MeasuredGroup(const RunContext* context);

// The fields of a label's "what was measured" table, in its order.
enum class MeasuredField {
  kModel,
  kHost,
  kSystem,
  kProcessor,
  kAdapter,
  kRenderer,
  kGlVersion,
  kKalvorVersion,
  kCounts,
};
const MeasuredField kAllMeasuredFields[] = {
    MeasuredField::kModel,     MeasuredField::kHost,          MeasuredField::kSystem,
    MeasuredField::kProcessor, MeasuredField::kAdapter,       MeasuredField::kRenderer,
    MeasuredField::kGlVersion, MeasuredField::kKalvorVersion, MeasuredField::kCounts};

// The field's name in data files: "model", ..., "opengl_renderer",
// "opengl_version", "kalvor_version", "counts".
const char* MeasuredFieldKey(MeasuredField field);

// The different values the runs' records give of the field, each once, in
// order of first appearance; "" for a record without it. None when no run
// has a record.
std::vector<std::string> MeasuredValues(const std::vector<const RunContext*>& runs,
                                        MeasuredField field);
// The models a label's records name: MeasuredValues of kModel.
std::vector<std::string> ModelsOf(const LabelledLog& log);

}  // namespace kalvor
