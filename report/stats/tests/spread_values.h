// Distinct values for the statistics tests that Python computes alike:
// [base*(1+0.2*((i*0.6180339887498949*k)%1.0)) for i in range(1,n+1)]
#pragma once

#include <cmath>
#include <vector>

inline std::vector<double> Spread(int n, double base, int k) {
  std::vector<double> values;
  for (int i = 1; i <= n; ++i) {
    values.push_back(base * (1 + 0.2 * std::fmod(i * 0.6180339887498949 * k, 1.0)));
  }
  return values;
}
