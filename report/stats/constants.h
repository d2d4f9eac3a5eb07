// The report's statistical constants, each defined once.
#pragma once

namespace kalvor::stats {

// Two-sided tests decide at this level; intervals are at 1 - kAlpha.
inline constexpr double kAlpha = 0.05;
inline constexpr double kConfidence = 1 - kAlpha;
// The standard normal's 0.975 quantile.
inline constexpr double kNormalQuantile975 = 1.959963984540054;
// Tukey's fences lie this many interquartile ranges beyond the quartiles.
inline constexpr double kTukeyReach = 1.5;
// The power that the runs needed are reckoned for, and the differences.
inline constexpr double kTargetPower = 0.80;
inline constexpr double kSmallDifference = 0.05;
inline constexpr double kLargeDifference = 0.10;
// Runs a side: fewer than kFewestRuns allow no test; fewer than kEnoughRuns
// deserve a note that the sample is small, and are the fewest runs ever
// advised; below kFewestRunsForInterval no interval is printed.
inline constexpr int kFewestRuns = 2;
inline constexpr int kFewestRunsForInterval = 3;
inline constexpr int kEnoughRuns = 5;
// Runs in time order below which no trend is looked for, and up to which
// the trend's p comes from every ordering of the runs rather than from t.
inline constexpr int kFewestRunsForDrift = 3;
inline constexpr int kExactDriftRuns = 9;
// Equivalence is tested at this margin unless told otherwise: the same
// within +-5 %.
inline constexpr double kDefaultMargin = 0.05;
// The step of the timer, in seconds, where the run record names none: the
// plug-in's millisecond tick.
inline constexpr double kDefaultTimerStep = 0.001;
// A series whose label's mean run value lies below this many steps of the
// timer is compared on the linear scale: its readings are too coarse for logs.
inline constexpr double kShortCallSteps = 10;
// The largest number of runs per label that RunsNeeded reports.
inline constexpr int kMostRunsNeeded = 10000;

}  // namespace kalvor::stats
