/*
 * Adds a column to an existing table when a probing query shows that it is missing.
 */
#include "emap/QVEmapObjectTable.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/CoreLog.h"
#include "core/db/SqlStatement.h"

namespace {
const char* const kSelectPicType = "SELECT picType FROM TEmapObject LIMIT 1";
const char* const kAddPicType = "ALTER TABLE TEmapObject ADD COLUMN picType INTEGER NOT NULL DEFAULT 0";
}  // namespace

void QVEmapObjectTable::repairEmapObjTable(QSqlQuery* query) {
  if (!query) return;
  // The probe succeeds on an empty table too, as it only needs the column to exist; any failure
  // counts as a missing column.
  if (query->exec(QString::fromLatin1(kSelectPicType))) return;
  if (!query->exec(QString::fromLatin1(kAddPicType))) {
    qCWarning(lcDatabase) << "e-map object table not repaired:" << query->lastError().text();
    return;
  }
  qCInfo(lcDatabase) << "e-map object table: column picType added";
}

QStringList QVEmapObjectTable::sqlTexts() { return sqlTextList({kSelectPicType, kAddPicType}); }
