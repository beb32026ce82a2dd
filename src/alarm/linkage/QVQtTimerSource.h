// The alarm timers as Qt timers of the calling (interface) thread.
#pragma once

#include "alarm/linkage/QVAlarmTimerSource.h"

class QVQtTimerSource : public QVAlarmTimerSource {
 public:
  std::unique_ptr<QVOneShotTimer> make(std::function<void()> onTimeout) override;
};
