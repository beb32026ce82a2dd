/*
 * Turns the text of /proc/stat into four 32-bit counters, and two such samples into percentages.
 * parseProcStat() supplies the samples, the caller keeps the earlier one, and share() subtracts
 * them and reports through its outcome whether the load may be used.
 */
#include "widgets/cpu/CpuLoad.h"

#include <QList>
#include <algorithm>

namespace qvCpuLoad {

std::optional<QVCpuTicks> parseProcStat(const QByteArray& text) {
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    // The exact match passes over the per-processor lines such as "cpu0".
    if (fields.value(0) != "cpu") continue;
    // user nice system idle [iowait irq softirq steal guest guest_nice]
    quint64 values[8] = {};
    // Guest times are left out because the kernel already counts them in user and nice; absent
    // later fields stay zero.
    const int count = std::min(fields.size() - 1, 8);
    if (count < 4) return std::nullopt;
    for (int i = 0; i < count; ++i) {
      bool ok = false;
      values[i] = fields.at(i + 1).toULongLong(&ok);
      if (!ok) return std::nullopt;
    }
    QVCpuTicks ticks;
    ticks.user = static_cast<quint32>(values[0]);
    ticks.nice = static_cast<quint32>(values[1]);
    ticks.system = static_cast<quint32>(values[2] + values[5] + values[6] + values[7]);
    ticks.idle = static_cast<quint32>(values[3] + values[4]);
    return ticks;
  }
  return std::nullopt;
}

namespace {

// A share of the total in percent, to two decimals by integer steps.
double percent(quint64 part, quint64 total) {
  // For 1 of 3 the whole part is 33 and the remainder 1 gives another 33, so 33.33; total must not
  // be zero.
  return static_cast<double>((100 * part) / total) +
         static_cast<double>((100 * ((100 * part) % total)) / total) / 100.0;
}

}  // namespace

QVCpuShare share(const QVCpuTicks& before, const QVCpuTicks& now) {
  QVCpuShare result;
  // user + nice is summed in 32 bits, as the counters are.
  const quint32 userBefore = before.user + before.nice;
  const quint32 userNow = now.user + now.nice;
  if (userNow < userBefore || now.system < before.system || now.idle < before.idle) {
    result.outcome = QVCpuShare::Outcome::Backwards;
    return result;
  }
  const quint64 du = quint64(userNow) - userBefore;
  const quint64 ds = quint64(now.system) - before.system;
  const quint64 di = quint64(now.idle) - before.idle;
  const quint64 total = du + ds + di;
  // Identical samples leave the outcome at NoTime and never reach the division.
  if (total == 0) return result;
  result.user = percent(du, total);
  result.system = percent(ds, total);
  result.load = static_cast<unsigned>(result.user + result.system + 0.5);
  result.outcome = result.load > 100 ? QVCpuShare::Outcome::AboveHundred : QVCpuShare::Outcome::Load;
  return result;
}

}  // namespace qvCpuLoad
