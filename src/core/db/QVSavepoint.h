// An all-or-nothing unit inside a database job: the rows written between
// construction and commit() stay only when commit() is reached; otherwise the
// destructor rolls them back. Works inside or outside a transaction.
#pragma once

#include "core/db/qvDataBase.h"

class QVSavepoint {
 public:
  explicit QVSavepoint(qvDataBase& db);
  ~QVSavepoint();
  QVSavepoint(const QVSavepoint&) = delete;
  QVSavepoint& operator=(const QVSavepoint&) = delete;

  // False when the savepoint could not be opened (nothing will be undone).
  bool isOpen() const { return m_open; }
  // Keeps what was written; false when that failed (then it is undone).
  bool commit();

  static QStringList sqlTexts();

 private:
  qvDataBase& m_db;
  bool m_open = false;
};
