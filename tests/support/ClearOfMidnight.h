// A journey that reads "today's" files, index tables, log days or calendar
// marks must not straddle midnight: the recorder splits its files there by
// design (tested on an injected clock in the engine's own tests), the index
// moves to the next day's table and the calendar to the next day. Called
// before such a journey starts, this waits, only when midnight (local or
// UTC, the simulator speaks UTC) falls within the next `seconds`, until a
// few seconds past it.
#pragma once

#include <QDateTime>
#include <QTime>
#include <chrono>
#include <cstdio>
#include <thread>

namespace qvtest {

inline void WaitClearOfMidnight(int seconds) {
  const auto toMidnight = [](const QDateTime& now) {
    return now.secsTo(QDateTime(now.date().addDays(1), QTime(0, 0), now.timeSpec()));
  };
  const qint64 local = toMidnight(QDateTime::currentDateTime());
  const qint64 utc = toMidnight(QDateTime::currentDateTimeUtc());
  qint64 wait = -1;
  if (local <= seconds) wait = local;
  if (utc <= seconds && utc > wait) wait = utc;
  if (wait < 0) return;
  std::fprintf(stderr, "midnight in %lld s: the journey starts after it\n", static_cast<long long>(wait));
  std::this_thread::sleep_for(std::chrono::seconds(wait + 3));
}

}  // namespace qvtest
