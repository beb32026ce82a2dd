/*
 * Measures how far the main thread falls behind. Timer gaps are stored as nanoseconds of lateness
 * and become milliseconds only when a percentile or maximum is asked for, while notify times event
 * deliveries by wall clock and by the thread's processor time. HeartbeatRun drives the two
 * together, and its figures stay readable after stop until the next start clears them.
 */
#include "BenchHeartbeat.h"

#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace qvbench {

namespace {

qint64 threadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

Heartbeat::Heartbeat(int tickMs) : m_tickMs(tickMs) {
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(tickMs);
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    const qint64 now = m_clock.nsecsElapsed();
    // The first tick only sets m_last. After that a 10 ms timer with a 13.5 ms gap stores 3.5 ms,
    // and a 9 ms gap stores 0 rather than a negative value.
    if (m_last >= 0) m_lateNs.push_back(std::max<qint64>(0, now - m_last - qint64(m_tickMs) * 1000000));
    m_last = now;
  });
}

void Heartbeat::start() {
  m_lateNs.clear();
  m_last = -1;
  m_clock.start();
  m_timer.start();
}

double percentileMs(std::vector<qint64> ns, double p) {
  if (ns.empty()) return 0;
  std::sort(ns.begin(), ns.end());
  // Nearest rank: 5 values at p 0.5 give 2.5, cut to index 2.
  const size_t i = std::min(ns.size() - 1, size_t(p * double(ns.size() - 1) + 0.5));
  return double(ns[i]) / 1e6;
}

double maxMs(const std::vector<qint64>& ns) {
  return ns.empty() ? 0 : double(*std::max_element(ns.begin(), ns.end())) / 1e6;
}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
  // A delivery nested in another is already in the outer one's time, so only depth 0 is timed.
  if (!m_timing || m_depth > 0 || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
  // Copied before the delivery, since the handler may delete the receiver.
  const QByteArray name = receiver->metaObject()->className();
  const int type = int(event->type());
  ++m_depth;
  QElapsedTimer t;
  t.start();
  const qint64 cpu0 = threadCpuNs();
  const bool done = QApplication::notify(receiver, event);
  const qint64 ns = t.nsecsElapsed();
  const qint64 cpu = threadCpuNs() - cpu0;
  --m_depth;
  if (ns >= 20000000) m_slow.push_back({m_clock.elapsed(), double(ns) / 1e6, double(cpu) / 1e6, name, type});
  return done;
}

void TimedApplication::startTiming() {
  m_slow.clear();
  m_clock.start();
  m_timing = true;
}

void TimedApplication::printSlow() const {
  for (const Slow& s : m_slow)
    std::printf("  slow delivery at %lld ms: %.1f ms (%.1f ms on the processor), %s, event %d\n",
                static_cast<long long>(s.atMs), s.ms, s.cpuMs, s.receiver.constData(), s.type);
}

HeartbeatRun::HeartbeatRun(TimedApplication& app, int tickMs, bool slow) : m_app(app), m_beat(tickMs), m_slow(slow) {}

void HeartbeatRun::start() {
  m_beat.start();
  if (m_slow) m_app.startTiming();
}

void HeartbeatRun::stop() {
  m_beat.stop();
  m_app.stopTiming();
}

void HeartbeatRun::print(const std::string& during, const std::string& targets) const {
  std::printf("  heartbeat %d ms%s: ticks=%zu lateness p50=%.2f ms p99=%.2f ms max=%.2f ms%s\n", m_beat.tickMs(),
              during.c_str(), ticks(), p50Ms(), p99Ms(), maxMs(), targets.c_str());
}

}  // namespace qvbench
