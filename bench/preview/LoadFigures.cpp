/*
 * Takes snapshots of the kernel's load figures; the counters run since boot, so only the
 * difference of two snapshots describes a measurement.
 */
#include "LoadFigures.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

LoadFigures LoadFigures::now() {
  LoadFigures f;
  std::ifstream("/proc/loadavg") >> f.loadAverage;
  std::ifstream stat("/proc/stat");
  std::string line;
  if (std::getline(stat, line)) {
    std::istringstream in(line.substr(3));
    unsigned long long v[8] = {};
    for (auto& x : v) in >> x;
    // Idle plus I/O wait; the rest counts as busy. If total grows by 1000 and these by 400,
    // describe prints 60 %.
    const unsigned long long idle = v[3] + v[4];
    for (auto x : v) f.total += x;
    f.busy = f.total - idle;
  }
  return f;
}

std::string LoadFigures::describe(const LoadFigures& before, const LoadFigures& after) {
  const unsigned long long total = after.total - before.total;
  const double busy = total ? 100.0 * double(after.busy - before.busy) / double(total) : 0.0;
  char text[160];
  std::snprintf(text, sizeof text, "machine load %.1f -> %.1f, cores busy %.0f %% of %u", before.loadAverage,
                after.loadAverage, busy, std::thread::hardware_concurrency());
  return text;
}
