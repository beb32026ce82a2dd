// The reading of TEmap and TEmapObject rows into records, on the database
// thread, in the column order of the tables' selects. Each record is handed
// to the thread that asked for it.
#pragma once

#include "emap/data/QVEmapRecords.h"

class QSqlQuery;
class QThread;

class QVEmapRows {
 public:
  // ID, Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height.
  static void readMaps(QSqlQuery& query, QThread* owner, QVEmapList& out);
  // ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name,
  // ColorName, picType. The ID a kind does not use reads as 0, a missing
  // picType as 0.
  static void readObjects(QSqlQuery& query, QThread* owner, QVEmapObjectList& out);
};
