// The interface thread's heartbeat: a 10 ms single-shot timer armed again
// at each tick on the main thread; each tick's lateness is its arrival
// after the moment it was due.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <vector>

class UiHeartbeat : public QObject {
 public:
  static constexpr int kTickMs = 10;
  void start();
  void stop() { m_stopped = true; }
  const std::vector<double>& lateMs() const { return m_lateMs; }
  // The p-th fraction (0..1) of the lateness, 0 without ticks.
  double percentileMs(double p) const;

 private:
  void arm();
  std::vector<double> m_lateMs;
  QElapsedTimer m_clock;
  qint64 m_dueNs = 0;
  bool m_stopped = false;
};
