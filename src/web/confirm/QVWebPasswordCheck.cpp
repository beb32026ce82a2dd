#include "web/confirm/QVWebPasswordCheck.h"

#include <QTimer>
#include <algorithm>

#include "core/crypto/PasswordHash.h"

QVWebPasswordCheck::QVWebPasswordCheck(QObject* parent, int baseDelayMs)
    : QObject(parent), m_timer(new QTimer(this)), m_baseDelayMs(std::max(1, baseDelayMs)) {
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, [this] {
    m_waiting = false;
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    if (answer) answer(m_code);
  });
}

int QVWebPasswordCheck::delayAfter(int wrongTries, int baseDelayMs) {
  if (wrongTries < kFreeTries) return 0;
  const int cap = baseDelayMs * (kMaxDelayMs / kBaseDelayMs);
  const int doublings = std::min(wrongTries - kFreeTries, 16);
  return static_cast<int>(std::min<qint64>(cap, static_cast<qint64>(baseDelayMs) << doublings));
}

void QVWebPasswordCheck::check(const QString& typed, const QString& expected, const Answer& answer) {
  if (!answer) return;
  // Every answer goes through the event loop, so the caller is never re-entered.
  if (m_waiting || expected.isEmpty()) {
    const int code = m_waiting ? kBusy : kNoPassword;
    QTimer::singleShot(0, this, [answer, code] { answer(code); });
    return;
  }
  // The typed text is never logged.
  if (qvPasswordHash::constantTimeEquals(typed, expected)) {
    m_code = kMatch;
  } else {
    ++m_wrong;
    m_code = kWrong;
  }
  // A right password after wrong ones still waits out the delay they earned.
  const int delay = delayAfter(m_code == kMatch ? m_wrong : m_wrong - 1, m_baseDelayMs);
  if (m_code == kMatch) m_wrong = 0;
  m_waiting = true;
  m_answer = answer;
  m_timer->start(delay);
}
