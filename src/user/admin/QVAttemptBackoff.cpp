/*
 * Counts wrong tries per scope in the settings store and derives the remaining wait from a stored
 * end time. Nothing here blocks a try: the caller asks secondsLeft first and reports the outcome
 * through fail or succeed. Without a settings store there is no count and no wait.
 */
#include "user/admin/QVAttemptBackoff.h"

#include <QDateTime>
#include <algorithm>

#include "settings/QVAppSettingItem.h"

namespace {

QVAttemptBackoff::Clock& clockSlot() {
  static QVAttemptBackoff::Clock clock;
  return clock;
}

}  // namespace

QVAttemptBackoff::QVAttemptBackoff(const QString& scope) : m_scope(scope) {}

void QVAttemptBackoff::setClock(Clock clock) { clockSlot() = std::move(clock); }

qint64 QVAttemptBackoff::now() const {
  return clockSlot() ? clockSlot()() : QDateTime::currentMSecsSinceEpoch();
}

QString QVAttemptBackoff::key(const char* name) const {
  // Scope "unlock" and name "Failures" give "Security/unlockFailures".
  return QStringLiteral("Security/%1%2").arg(m_scope, QLatin1String(name));
}

int QVAttemptBackoff::failures() const {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  return store ? std::max(0, store->value(key("Failures"), 0).toInt()) : 0;
}

int QVAttemptBackoff::secondsLeft() const {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  if (!store) return 0;
  // A clock set back must not stretch the wait past its longest.
  const qint64 left = std::min(store->value(key("BlockedUntil"), 0).toLongLong() - now(), kLongestWaitMs);
  // Rounding up means that 1 ms left still reports 1 second, never 0.
  return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

void QVAttemptBackoff::fail() {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  if (!store) return;
  const int count = failures() + 1;
  store->setValue(key("Failures"), count);
  if (count >= kFreeTries) {
    // The third failure waits 30 s, the fourth 60 s, and the eighth would reach 960 s but is cut
    // to 900 s. Limiting the shift keeps a large count from overflowing.
    const int doublings = std::min(count - kFreeTries, 10);
    const qint64 wait = std::min(kFirstWaitMs << doublings, kLongestWaitMs);
    store->setValue(key("BlockedUntil"), now() + wait);
  }
  store->sync();
}

void QVAttemptBackoff::succeed() {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  if (!store || (!store->contains(key("Failures")) && !store->contains(key("BlockedUntil")))) return;
  store->remove(key("Failures"));
  store->remove(key("BlockedUntil"));
  store->sync();
}
