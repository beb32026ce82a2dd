/*
 * Hooks into the SQLite connection behind a qvDataBase and turns its step callbacks into whole
 * percents, from the constructor until the destructor unhooks it.
 */
#include "core/db/QVSqlProgress.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

#include "core/CoreLog.h"
#include "core/db/qvDataBase.h"

namespace {

sqlite3* nativeHandle(qvDataBase& db) {
  const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
  // The type name is checked because the cast below is valid only for a handle that really holds a
  // sqlite3*.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.data());
}

}  // namespace

QVSqlProgress::QVSqlProgress(qvDataBase& db, qint64 expectedSteps, std::function<void(int percent)> report)
    : m_expected(std::max<qint64>(1, expectedSteps)), m_report(std::move(report)) {
  sqlite3* handle = nativeHandle(db);
  if (!handle) {
    qCWarning(lcDatabase) << "no SQLite handle: a long statement runs without progress";
    return;
  }
  m_handle = handle;
  sqlite3_progress_handler(handle, kSteps, &QVSqlProgress::onSteps, this);
  if (m_report) {
    m_last = 0;
    m_report(0);
  }
}

QVSqlProgress::~QVSqlProgress() {
  if (m_handle) sqlite3_progress_handler(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

int QVSqlProgress::onSteps(void* self) {
  static_cast<QVSqlProgress*>(self)->advance();
  return 0;  // never interrupts the statement
}

void QVSqlProgress::advance() {
  m_done += kSteps;
  // With 50000 steps expected, ten calls make 10000 steps, so 20 percent; an estimate set too low
  // stays at 99.
  const int percent = int(std::min<qint64>(99, m_done * 100 / m_expected));
  if (percent == m_last || !m_report) return;
  m_last = percent;
  m_report(percent);
}
