// Axes of the charts: ranges and ticks at 1, 2 or 5 times a power of ten.
#pragma once

#include <string>
#include <vector>

struct ChartAxis {
  double low;  // the ends of the axis, multiples of step
  double high;
  double step;
  std::vector<double> ticks;  // low, low + step, ..., high
};

// An axis holding [minimum, maximum] (finite, minimum <= maximum) in at most
// about `target` steps. Equal ends get a range around them, never below zero
// for values at or above zero.
ChartAxis NiceAxis(double minimum, double maximum, int target = 5);

// The 1-2-5 step for about `target` steps over span > 0.
double NiceStep(double span, int target);

// A tick's value with as many decimals as the step needs: 0.05 -> "0.05", 2 -> "2".
std::string TickText(double value, double step);
