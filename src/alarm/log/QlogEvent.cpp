/*
 * Carries search records to the receiver and frees those not taken.
 */
#include "alarm/log/QlogEvent.h"

#include "alarm/log/QVLogBaseClass.h"

QlogEvent::QlogEvent(int type, QList<QVLogBaseClass*> logs, void* user, int total, int offset)
    : QEvent(static_cast<QEvent::Type>(type)), m_logs(std::move(logs)), m_user(user), m_total(total), m_offset(offset) {
  // Counts the member, since the parameter was moved from.
  if (m_total < 0) m_total = m_logs.size();
}

QlogEvent::~QlogEvent() { qDeleteAll(m_logs); }

QList<QVLogBaseClass*> QlogEvent::takeLogs() {
  QList<QVLogBaseClass*> taken;
  // The swap empties m_logs, so the destructor cannot free taken records.
  taken.swap(m_logs);
  return taken;
}
