// Axes of the charts: ranges and ticks at 1, 2 or 5 times a power of ten.
#pragma once

#include <string>
#include <vector>

namespace kalvor {

struct ChartAxis {
  double low;  // the ends of the axis, multiples of step but at the ends of
               // the double range
  double high;
  double step;
  std::vector<double> ticks;  // low, low + step, ..., up to high
};

// An axis holding [minimum, maximum] (finite, minimum <= maximum) in at most
// about `target` steps, with finite ends and ticks for any such figures.
// Ends equal to a millionth of their size get a range around them, never
// below zero for values at or above zero; figures below 1e-290 count as zero.
ChartAxis NiceAxis(double minimum, double maximum, int target = 5);

// The 1-2-5 step for about `target` steps over span > 0.
double NiceStep(double span, int target);

// A tick's value with as many decimals as the step needs: 0.05 -> "0.05", 2 -> "2";
// in exponent form where that would be long: 2e+307 -> "2e+307".
std::string TickText(double value, double step);

}  // namespace kalvor
