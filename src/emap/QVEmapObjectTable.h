// Access to table TEmapObject: the objects (channels, links) placed on the
// e-maps.
#pragma once

#include <QStringList>

class QSqlQuery;

class QVEmapObjectTable {
 public:
  // On the database thread, with its query: adds the column picType (0 in
  // every row) to a database file written before the column existed.
  // Nothing happens when the column is there.
  static void repairEmapObjTable(QSqlQuery* query);

  static QStringList sqlTexts();
};
