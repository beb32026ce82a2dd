// The one-shot timers of the alarm linkage and the alarm sound: the Qt
// timers of the interface thread, or the clock a test installs under this
// interface in the service registry, which fires them when it is advanced.
#pragma once

#include <functional>
#include <memory>

class QVOneShotTimer {
 public:
  virtual ~QVOneShotTimer() = default;
  // (Re)starts the countdown; the callback runs once when it ends.
  virtual void start(int ms) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

class QVAlarmTimerSource {
 public:
  virtual ~QVAlarmTimerSource() = default;
  virtual std::unique_ptr<QVOneShotTimer> make(std::function<void()> onTimeout) = 0;

  // The source installed in the registry, else the Qt timers.
  static QVAlarmTimerSource& current();
};
