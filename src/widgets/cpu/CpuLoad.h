// The host's CPU load from two samples of its tick counters: the counters as
// the kernel gives them in /proc/stat, and the share of user and system time
// between two samples, to two decimals by integer steps.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The four tick counters of all processors together (32 bits each, so they
// wrap; the load arithmetic drops a step in which one went backwards).
struct QVCpuTicks {
  quint32 user = 0;
  quint32 system = 0;
  quint32 idle = 0;
  quint32 nice = 0;
};

struct QVCpuShare {
  enum class Outcome {
    Load,          // the load is valid
    NoTime,        // no tick passed between the samples
    Backwards,     // a counter wrapped or went backwards
    AboveHundred,  // the shares add up to more than 100
  };
  Outcome outcome = Outcome::NoTime;
  double user = 0;    // percent, two decimals
  double system = 0;  // percent, two decimals
  unsigned load = 0;  // user + system, rounded; valid only for Outcome::Load
};

namespace qvCpuLoad {

// The counters of the "cpu" line of /proc/stat: user and nice as they are,
// system with the interrupt, soft-interrupt and stolen time, idle with the
// time waiting for input and output. None when the line is missing or short.
std::optional<QVCpuTicks> parseProcStat(const QByteArray& text);

// The shares of the time between two samples.
QVCpuShare share(const QVCpuTicks& before, const QVCpuTicks& now);

}  // namespace qvCpuLoad
