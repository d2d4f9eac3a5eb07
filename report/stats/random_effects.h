// One change judged over every machine it reached, with the machine as the
// unit: each machine's log ratio after/before with its variance, pooled by a
// random-effects model.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

// One machine's estimate: the log of its ratio after/before and the squared
// standard error of that log.
struct MachineEffect {
  double logRatio;
  double variance;
};

struct PooledEffect {
  double ratio;             // exp of the pooled log ratio
  double low, high;         // its interval at `confidence`
  double confidence;
  double p;                 // two-sided, against a ratio of 1
  double tau;               // the between-machine sd of the log ratio
  double heterogeneity;     // Cochran's Q
  int machines;
  bool different;           // the interval excludes 1
  // Per machine, in input order: its effect lies beyond the pooled one by
  // more than its own error and the between-machine spread allow (at
  // 1 - kAlpha / machines, two-sided).
  std::vector<bool> outlying;
};

// DerSimonian and Laird's moment estimate of the between-machine variance
// tau^2, and the pooled log ratio weighted by 1 / (variance + tau^2). The
// interval is Hartung and Knapp's: a t interval with machines - 1 degrees of
// freedom around the weighted residual variance, floored at the model's own
// variance (the modified form), which keeps its level with as few as three
// machines. Refused below 2 machines
// (kTooFewRuns), for values that are not finite (kNotFinite), and when no
// machine has a positive variance (kNoSpread).
Result<PooledEffect> PoolRandomEffects(const std::vector<MachineEffect>& machines,
                                       double confidence = 0.95);

}  // namespace kalvor::stats
