/*
 * Turns judged change events into English text by formatting alone; nothing is judged here.
 * EventTitle names the event and the machines it reached, while FigureLine words one figure of it
 * with its interval, taking every ratio through the same wording. Several optional fields are read
 * without a check, so an event must be filled as its kind and figure require.
 */
#include "fleet/change_words.h"

#include <cmath>
#include <cstdio>

namespace kalvor::fleet {
namespace {

std::string Value(const std::optional<std::string>& value) { return value ? *value : "none"; }

// A ratio as a change in time: "5.2 % slower", "3.0 % faster"; from half or
// twice on as a factor, since a time cannot shrink by 100 %.
std::string ChangeWords(double ratio) {
  char text[64];
  // The factor cases come first. 2 gives "2.0x slower", 0.5 gives "2.0x faster", 0.8 gives "20.0 %
  // faster", and exactly 1 gives "0.0 % slower".
  if (ratio >= 2) {
    std::snprintf(text, sizeof text, "%.1fx slower", ratio);
  } else if (ratio <= 0.5) {
    std::snprintf(text, sizeof text, "%.1fx faster", 1 / ratio);
  } else if (ratio >= 1) {
    std::snprintf(text, sizeof text, "%.1f %% slower", 100 * (ratio - 1));
  } else {
    std::snprintf(text, sizeof text, "%.1f %% faster", 100 * (1 - ratio));
  }
  return text;
}

// Rounded to a tenth of a percent, and %g drops a trailing zero: 0.95 gives "95 %", 0.992857 gives
// "99.3 %".
std::string Percent(double confidence) {
  char text[16];
  std::snprintf(text, sizeof text, "%g %%", std::round(confidence * 1000) / 10);
  return text;
}

}  // namespace

const char* VerdictWords(ChangeVerdict verdict) {
  switch (verdict) {
    case ChangeVerdict::kSlower: return "slower";
    case ChangeVerdict::kFaster: return "faster";
    case ChangeVerdict::kNoDifference: return "no difference shown";
    case ChangeVerdict::kTooFewRuns: break;
  }
  return "too few runs to tell";
}

std::string EventTitle(const ChangeEvent& event) {
  if (event.kind == ChangeKind::kUnannounced) {
    return "unannounced step on " + event.machine->name + " (" + event.machine->id + ")";
  }
  std::string title = *event.field + " " + Value(event.from) + " -> " + Value(event.to);
  if (event.adapter) title += " (on " + *event.adapter + ")";
  title += ", " + std::to_string(event.machines) + (event.machines == 1 ? " machine" : " machines");
  if (event.machinesTooFewRuns > 0) {
    title += " (" + std::to_string(event.machinesTooFewRuns) + " more with too few runs)";
  }
  return title;
}

std::string FigureLine(const ChangeEvent& event) {
  std::string line = event.series + ": ";
  // Without a ratio there is no interval to word; with one, low and high must be set too.
  if (!event.ratio) return line + VerdictWords(ChangeVerdict::kTooFewRuns);
  const std::string interval = Percent(event.confidence) + " CI " + ChangeWords(*event.low) +
                               " to " + ChangeWords(*event.high);
  switch (event.verdict) {
    case ChangeVerdict::kSlower:
    case ChangeVerdict::kFaster:
      line += ChangeWords(*event.ratio) + " (" + interval + ")";
      break;
    case ChangeVerdict::kNoDifference:
      line += "no difference shown (" + interval + ")";
      break;
    case ChangeVerdict::kTooFewRuns:
      line += "too few runs to tell (" + interval + ")";
      break;
  }
  if (event.tau && *event.tau > 0) {
    char spread[64];
    // tau is on the log scale, so expm1 turns it into a relative spread: 0.05 gives 5.1 %.
    std::snprintf(spread, sizeof spread, "; machines apart by %.1f %%", 100 * std::expm1(*event.tau));
    line += spread;
  }
  if (!event.outlying.empty()) {
    line += "; differing:";
    for (const MachineRef& machine : event.outlying) line += " " + machine.name;
  }
  return line;
}

}  // namespace kalvor::fleet
