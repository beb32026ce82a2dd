// The machine's load around a measurement (the machine is shared): the
// one-minute load average and the share of all cores busy in between.
#pragma once

#include <string>

struct LoadFigures {
  double loadAverage = 0;
  unsigned long long busy = 0, total = 0;  // /proc/stat jiffies, all cores

  static LoadFigures now();
  // "load 3.2 -> 4.1, cores busy 57 % of 8".
  static std::string describe(const LoadFigures& before, const LoadFigures& after);
};
