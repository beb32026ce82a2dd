// What the interface benchmarks of the application measure with: how late
// each tick of a periodic main-thread timer fires, percentiles of those
// latenesses, and an application that times its slow event deliveries.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <string>
#include <vector>

namespace qvbench {

// How late each tick of a periodic main-thread timer fires: the gap since
// the previous tick beyond the interval.
class Heartbeat {
 public:
  explicit Heartbeat(int tickMs);
  void start();
  void stop() { m_timer.stop(); }
  const std::vector<qint64>& lateness() const { return m_lateNs; }
  int tickMs() const { return m_tickMs; }

 private:
  int m_tickMs;
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = -1;
  std::vector<qint64> m_lateNs;
};

// The value at fraction p (0..1) of the sorted values, in milliseconds.
double percentileMs(std::vector<qint64> ns, double p);
double maxMs(const std::vector<qint64>& ns);

// Times each outermost event delivery of the main thread and keeps the slow
// ones (20 ms or more), when asked.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  struct Slow {
    qint64 atMs;
    double ms;
    double cpuMs;  // the main thread's own processor time in it
    QByteArray receiver;
    int type;
  };
  bool notify(QObject* receiver, QEvent* event) override;
  void startTiming();
  void stopTiming() { m_timing = false; }
  const std::vector<Slow>& slow() const { return m_slow; }
  // Prints the slow deliveries, one line each.
  void printSlow() const;

 private:
  bool m_timing = false;
  int m_depth = 0;
  QElapsedTimer m_clock;
  std::vector<Slow> m_slow;
};

// One stretch measured on the interface thread, as every interface
// benchmark measures it: the heartbeat and, when asked, the application's
// slow deliveries, started and stopped together; the lateness figures and
// their line.
class HeartbeatRun {
 public:
  HeartbeatRun(TimedApplication& app, int tickMs, bool slow);
  void start();
  void stop();
  size_t ticks() const { return m_beat.lateness().size(); }
  double p50Ms() const { return percentileMs(m_beat.lateness(), 0.50); }
  double p99Ms() const { return percentileMs(m_beat.lateness(), 0.99); }
  double maxMs() const { return qvbench::maxMs(m_beat.lateness()); }
  // "  heartbeat 10 ms<during>: ticks=N lateness p50=… p99=… max=…<targets>"
  void print(const std::string& during, const std::string& targets = {}) const;

 private:
  TimedApplication& m_app;
  Heartbeat m_beat;
  bool m_slow;
};

}  // namespace qvbench
