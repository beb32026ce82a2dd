// Access to table TEmapObject: the hot spots (channels) and hot regions
// (links to other maps) placed on the e-maps. Every value is bound, so names
// and colour names are stored as typed, reals keep every digit and IDs all
// 64 bits. A hot spot never writes LinkMapID, a hot region never ChannelID
// or picType; an object of another Type is refused. The start-up load
// reports its end by event 1049 (EVT_EMAP_OBJECTS_LOADED), operation 3.
#pragma once

#include <QStringList>
#include <memory>

#include "emap/data/QVEmapRecords.h"

class DataBaseWrap;
class QObject;
class QSqlQuery;
struct QVSqlStatement;

class QVEmapObjectTable {
 public:
  static constexpr int kOpRead = 3;

  // db null: the process-wide database.
  explicit QVEmapObjectTable(DataBaseWrap* db = nullptr);

  // Waits: inserts the object; on success its ID is the new row id.
  bool addEmapObject(QVEmapObject* object);
  // Waits: writes the object's row (the columns of its kind).
  bool modifyEmapObject(const QVEmapObject& object);
  // The statement of modifyEmapObject (empty for an unknown kind), for
  // callers that write it inside a unit of their own.
  static QVSqlStatement updateOf(const QVEmapObject& object);
  // Posted: deletes the row; nothing is reported.
  void deleteEmapObject(quint64 objectId);
  // Waits: appends the objects of the map to out; false (out unchanged)
  // when the statement failed.
  bool getEmapObjectsByEmapID(quint64 mapId, QVEmapObjectList& out);
  // Posted: every hot spot into the list, then event 1049, operation 3, to
  // the receiver (also when the statement failed, with nothing read).
  void getALlEmapObjects(std::shared_ptr<QVEmapObjectList> out, QObject* receiver);
  // Waits: the map of the channel's last hot spot row; 0 when none.
  quint64 getEmapIdFromChannelID(quint64 channelId);

  // On the database thread, with its query: adds the column picType (0 in
  // every row) to a database file written before the column existed.
  // Nothing happens when the column is there.
  static void repairEmapObjTable(QSqlQuery* query);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
