// Access to table TEmap: the maps. Every value is bound, so a name holding
// quotes or "%1" is stored as typed and reals keep every digit. Waiting
// operations return when the database thread has run them; posted ones
// return at once and, where the caller names a receiver, report their end
// by event 1048 (EVT_EMAPS_RESULT) with the operation code and the
// statement's success. A load fills a list shared with the job: read it
// once the event has come.
#pragma once

#include <QStringList>
#include <QVariantList>
#include <memory>

#include "emap/data/QVEmapRecords.h"

class DataBaseWrap;
class QObject;
struct QVSqlStatement;

class QVEmapTable {
 public:
  static constexpr int kOpAdded = 0;
  static constexpr int kOpRead = 3;

  // db null: the process-wide database.
  explicit QVEmapTable(DataBaseWrap* db = nullptr);

  // Waits: inserts Name and Path (the numbers take the column defaults);
  // on success the map's ID is the new row id. False for a null map.
  bool addEmapForPath(QVEmap* map);
  // Posted: inserts every field; on the database thread the map's ID
  // becomes the new row id, then event 1048, operation 0, goes to the
  // receiver. The map is shared with the job, so it outlives the caller.
  void addEmap(std::shared_ptr<QVEmap> map, QObject* receiver);
  // Waits: writes every field of the row of the map's ID.
  bool modifyEmap(const QVEmap& map);
  // The statement of modifyEmap, for callers that write it inside a unit
  // of their own.
  static QVSqlStatement updateOf(const QVEmap& map);
  // Posted, one transaction: the map's row, its objects and the hot regions
  // of other maps that open it go together, or nothing goes. Nothing is
  // reported but a log line on failure.
  void deleteEmap(quint64 mapId);
  // Posted: every map into the list, then event 1048, operation 3, to the
  // receiver (also when the statement failed, with nothing read).
  void getEmaps(std::shared_ptr<QVEmapList> out, QObject* receiver);
  // Posted, as getEmaps: every map except mapId and the maps that a hot
  // region of mapId already opens.
  void getLinkedEmaps(quint64 mapId, std::shared_ptr<QVEmapList> out, QObject* receiver);

  static QStringList sqlTexts();

 private:
  void postRead(const char* sql, QVariantList values, std::shared_ptr<QVEmapList> out, QObject* receiver);

  DataBaseWrap* m_db;
};
