/*
 * Keeps an in-memory list of heap entries in step with their table: changes go through a
 * short-lived QVDevForCMSLoginTable on the same database, and the list follows. Entries in
 * m_devices belong to this object, while m_current only points at one of them.
 */
#include "user/history/QVDevForCMSLogins.h"

#include "user/history/QVDevForCMSLogin.h"
#include "user/history/QVDevForCMSLoginTable.h"

QVDevForCMSLogins::QVDevForCMSLogins(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {
  QList<QVDevForCMSLogin*> read;
  QVDevForCMSLoginTable(nullptr, m_db).getDevs(read);
  for (QVDevForCMSLogin* entry : read) m_devices.append(new QVDevForCMSLogin(*entry));
  qDeleteAll(read);
}

QVDevForCMSLogins::~QVDevForCMSLogins() { qDeleteAll(m_devices); }

bool QVDevForCMSLogins::addDev(QVDevForCMSLogin* entry) {
  if (!entry) return false;
  const bool ok = QVDevForCMSLoginTable(nullptr, m_db).addDev(*entry);
  // When the insert fails the entry stays with the caller, who must still free it.
  if (ok) m_devices.append(entry);
  return ok;
}

bool QVDevForCMSLogins::modDev(QVDevForCMSLogin* entry) {
  return entry && QVDevForCMSLoginTable(nullptr, m_db).modDev(*entry);
}

void QVDevForCMSLogins::delDev(qint64 id) {
  QVDevForCMSLoginTable(nullptr, m_db).delDev(id);
  // Runs backwards so that takeAt shifts only entries already checked; m_current is cleared before
  // the delete so it cannot dangle.
  for (int i = m_devices.size() - 1; i >= 0; --i) {
    if (m_devices.at(i)->ID != id) continue;
    QVDevForCMSLogin* gone = m_devices.takeAt(i);
    if (gone == m_current) m_current = nullptr;
    delete gone;
  }
}

QVDevForCMSLogin* QVDevForCMSLogins::getCurDev(qint64 id) const {
  for (QVDevForCMSLogin* entry : m_devices)
    if (entry->ID == id) return entry;
  return nullptr;
}

bool QVDevForCMSLogins::clearLastLogin() { return QVDevForCMSLoginTable(nullptr, m_db).clearLastLogin(); }

bool QVDevForCMSLogins::isNewDev(const QString& ip, int port) {
  for (QVDevForCMSLogin* entry : m_devices) {
    if (entry->IP == ip && entry->Port == port) {
      m_current = entry;
      return true;
    }
  }
  // A miss leaves m_current at the earlier hit.
  return false;
}
