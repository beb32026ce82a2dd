// The back-off of a secret check (the reset's security answers, the lock
// bar's password): after three wrong tries in a row every further try waits,
// 30 s after the third, doubling with each further wrong try up to 15 min.
// The count and the end of the wait are kept in the settings file, so a
// restart does not clear them. A right try clears both.
#pragma once

#include <QString>
#include <functional>

class QVAttemptBackoff {
 public:
  using Clock = std::function<qint64()>;  // milliseconds since the epoch (UTC)

  // scope names the check ("reset", "unlock").
  explicit QVAttemptBackoff(const QString& scope);

  // Seconds until the next try is allowed (rounded up); 0 when it is.
  int secondsLeft() const;
  // A wrong try; starts or lengthens the wait from the third in a row.
  void fail();
  void succeed();
  int failures() const;

  static constexpr int kFreeTries = 3;
  static constexpr qint64 kFirstWaitMs = 30000;
  static constexpr qint64 kLongestWaitMs = 15 * 60 * 1000;

  // The clock all back-offs read (tests set a manual one; null: the system's).
  static void setClock(Clock clock);

 private:
  QString key(const char* name) const;
  qint64 now() const;

  QString m_scope;
};
