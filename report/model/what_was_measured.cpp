/*
 * Turns the optional run records of a labelled log into text for "what was measured" tables.
 * RecordsOf drops the runs without a record and passes pointers on to MeasuredValues, which asks
 * FieldValue for one string per run and keeps the distinct ones. Renderer supplies the same
 * wording to the field table and to MeasuredGroup, so both name a run without OpenGL alike.
 */
#include "report/model/what_was_measured.h"

#include <algorithm>

namespace kalvor {
namespace {

// Counts that are not set are skipped. With the first at 10, the second missing and the third at
// 5, read from settings, the text is "RotateEdge=10 RotateSolid=5 (Kalvor.ini)". With none set it
// stays empty, without a source in brackets.
std::string Counts(const RunContext& context) {
  const char* const names[3] = {"RotateEdge", "Render", "RotateSolid"};
  std::string text;
  for (int s = 0; s < 3; ++s) {
    if (!context.counts[s]) continue;
    text += (text.empty() ? "" : " ") + std::string(names[s]) + "=" +
            std::to_string(*context.counts[s]);
  }
  if (text.empty()) return text;
  return text + (context.countsFromSettings ? " (Kalvor.ini)" : " (defaults)");
}

std::string Adapters(const RunContext& context) {
  std::string text;
  for (const std::string& adapter : context.adapters) text += (text.empty() ? "" : ", ") + adapter;
  return text;
}

std::string FieldValue(const RunContext& c, MeasuredField field) {
  switch (field) {
    case MeasuredField::kModel:
      return c.model;
    case MeasuredField::kHost:
      return c.host;
    case MeasuredField::kSystem:
      return c.system;
    case MeasuredField::kProcessor:
      return c.processor;
    case MeasuredField::kAdapter:
      return Adapters(c);
    case MeasuredField::kRenderer:
      return Renderer(c);
    case MeasuredField::kGlVersion:
      return c.glVersion;
    case MeasuredField::kKalvorVersion:
      return c.kalvor;
    case MeasuredField::kCounts:
      return Counts(c);
  }
  return "";
}

}  // namespace

std::string Renderer(const RunContext& context) {
  return context.renderer.empty() ? "no OpenGL context" : context.renderer;
}

bool HasRunRecords(const LabelledLog& log) {
  for (const std::optional<RunContext>& context : log.contexts) {
    if (context) return true;
  }
  return false;
}

// The pointers reach into log.contexts, so they hold only while the log lives and its contexts are
// not changed. Runs without a record leave no gap: an index here is not a run number.
std::vector<const RunContext*> RecordsOf(const LabelledLog& log) {
  std::vector<const RunContext*> runs;
  for (const std::optional<RunContext>& context : log.contexts) {
    if (context) runs.push_back(&*context);
  }
  return runs;
}

std::string MeasuredGroup(const RunContext* context) {
  if (context == nullptr) return "";
  return context->model + " with " + Renderer(*context);
}

// The enum value is the index, so the keys must stay in the order of MeasuredField.
const char* MeasuredFieldKey(MeasuredField field) {
  const char* const keys[] = {"model",          "host",           "system",
                              "processor",      "adapter",        "opengl_renderer",
                              "opengl_version", "kalvor_version", "counts"};
  return keys[static_cast<int>(field)];
}

std::vector<std::string> MeasuredValues(const std::vector<const RunContext*>& runs,
                                        MeasuredField field) {
  std::vector<std::string> values;
  for (const RunContext* run : runs) {
    if (run == nullptr) continue;
    const std::string value = FieldValue(*run, field);
    // A linear search keeps the order of first appearance, which a set would lose: A, B, A gives
    // A, B.
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  return values;
}

std::vector<std::string> ModelsOf(const LabelledLog& log) {
  return MeasuredValues(RecordsOf(log), MeasuredField::kModel);
}

}  // namespace kalvor
