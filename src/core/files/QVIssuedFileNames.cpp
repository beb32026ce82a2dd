/*
 * Reserves file paths under one mutex, so that two threads cannot be given the same name.
 */
#include "core/files/QVIssuedFileNames.h"

#include <QFileInfo>

QVIssuedFileNames& QVIssuedFileNames::instance() {
  static QVIssuedFileNames names;
  return names;
}

bool QVIssuedFileNames::claim(const QStringList& paths) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // All paths are checked before the first is inserted, so a refusal leaves nothing reserved.
  for (const QString& path : paths)
    if (m_taken.contains(path) || QFileInfo::exists(path)) return false;
  for (const QString& path : paths) {
    m_taken.insert(path);
    m_order.push_back(path);
  }
  // The oldest path leaves set and queue together to keep them in step.
  while (m_order.size() > size_t(kRemembered)) {
    m_taken.remove(m_order.front());
    m_order.pop_front();
  }
  return true;
}

void QVIssuedFileNames::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_taken.clear();
  m_order.clear();
}
