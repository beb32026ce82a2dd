// What a map canvas writes as it closes: the map's zoom and view window and
// the objects whose rows no longer match their records, in one unit on the
// database thread, so that a map reopened never shows a view of one visit
// with objects of another. Waits for the database thread.
#pragma once

#include <QList>

class DataBaseWrap;
class QVEmap;
class QVEmapObject;

class QVEmapViewSave {
 public:
  // db null: the process-wide database.
  explicit QVEmapViewSave(DataBaseWrap* db = nullptr);

  // The map's row and each given object's row, all or nothing; false when
  // anything failed (then nothing was written).
  bool save(const QVEmap& map, const QList<const QVEmapObject*>& changedObjects);

 private:
  DataBaseWrap* m_db;
};
