/*
 * Wraps a QTimer as a one-shot timer and chooses the source that alarm timers come from. The
 * registry is asked on each call of current(), so installing or removing a source affects only
 * timers made afterwards through a new call.
 */
#include "alarm/linkage/QVQtTimerSource.h"

#include <QTimer>

#include "core/services/Model_ServiceLocator.h"

namespace {

class QtOneShot : public QVOneShotTimer {
 public:
  explicit QtOneShot(std::function<void()> onTimeout) {
    m_timer.setSingleShot(true);
    // Precise: a coarse timer may end a hold up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    // The connection ends with m_timer, so destroying this object also cancels a pending callback.
    QObject::connect(&m_timer, &QTimer::timeout, [callback = std::move(onTimeout)] { callback(); });
  }
  void start(int ms) override { m_timer.start(ms); }
  void stop() override { m_timer.stop(); }
  bool isActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

}  // namespace

std::unique_ptr<QVOneShotTimer> QVQtTimerSource::make(std::function<void()> onTimeout) {
  return std::make_unique<QtOneShot>(std::move(onTimeout));
}

QVAlarmTimerSource& QVAlarmTimerSource::current() {
  static QVQtTimerSource qtTimers;
  QVAlarmTimerSource* installed = Model_ServiceLocator::service<QVAlarmTimerSource>();
  return installed ? *installed : qtTimers;
}
