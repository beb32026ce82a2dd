/*
 * Each tick arms the next, so a late one pushes back those after it instead of letting them bunch
 * up.
 */
#include "UiHeartbeat.h"

#include <QTimer>
#include <algorithm>

void UiHeartbeat::start() {
  m_stopped = false;
  m_clock.start();
  arm();
}

void UiHeartbeat::arm() {
  m_dueNs = m_clock.nsecsElapsed() + qint64(kTickMs) * 1000000;
  QTimer::singleShot(kTickMs, Qt::PreciseTimer, this, [this] {
    m_lateMs.push_back(double(std::max<qint64>(0, m_clock.nsecsElapsed() - m_dueNs)) / 1e6);
    if (!m_stopped) arm();
  });
}

double UiHeartbeat::percentileMs(double p) const {
  if (m_lateMs.empty()) return 0;
  std::vector<double> v = m_lateMs;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest rank: five values at 0.5 give index 2.
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
