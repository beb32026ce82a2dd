// An all-or-nothing unit inside a database job: the rows written between
// construction and commit() stay only when commit() is reached; otherwise the
// destructor rolls them back. Works inside or outside a transaction.
#pragma once

#include "core/db/qvDataBase.h"

class qvSavepoint {
 public:
  explicit qvSavepoint(qvDataBase& db);
  ~qvSavepoint();
  qvSavepoint(const qvSavepoint&) = delete;
  qvSavepoint& operator=(const qvSavepoint&) = delete;

  // False when the savepoint could not be opened (nothing will be undone).
  bool isOpen() const { return m_open; }
  // Keeps what was written; false when that failed (then it is undone).
  bool commit();

  static QStringList sqlTexts();

 private:
  qvDataBase& m_db;
  bool m_open = false;
};
