/*
 * Turns a series kind into its fixed text name, or "" for other values.
 */
#include "report/log_model.h"

const char* SeriesName(SeriesKind kind) {
  switch (kind) {
    case SeriesKind::kRotateEdges:
      return "rotate_edges";
    case SeriesKind::kRender:
      return "render";
    case SeriesKind::kRotateShaded:
      return "rotate_shaded";
  }
  return "";
}
