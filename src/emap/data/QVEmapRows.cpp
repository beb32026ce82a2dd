/*
 * Makes one record per result row and appends it to the caller's list, keeping what the list
 * already holds. Columns are read by position, so a change to a select's column order must be
 * repeated here.
 */
#include "emap/data/QVEmapRows.h"

#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// A QObject belongs to the thread that creates it and can be pushed to another only from that
// thread, so the move happens here, while the record has no parent yet.
template <class Record>
std::unique_ptr<Record> handedTo(QThread* owner) {
  auto record = std::make_unique<Record>();
  if (owner && owner != QThread::currentThread()) record->moveToThread(owner);
  return record;
}

}  // namespace

void QVEmapRows::readMaps(QSqlQuery& query, QThread* owner, QVEmapList& out) {
  while (query.next()) {
    auto map = handedTo<QVEmap>(owner);
    map->ID = query.value(0).toULongLong();
    map->Name = query.value(1).toString();
    map->Path = query.value(2).toString();
    map->ZoomRate = query.value(3).toDouble();
    map->CoordinateX = query.value(4).toDouble();
    map->CoordinateY = query.value(5).toDouble();
    map->Width = query.value(6).toDouble();
    map->Height = query.value(7).toDouble();
    out.push_back(std::move(map));
  }
}

void QVEmapRows::readObjects(QSqlQuery& query, QThread* owner, QVEmapObjectList& out) {
  while (query.next()) {
    auto object = handedTo<QVEmapObject>(owner);
    object->ID = query.value(0).toULongLong();
    object->CoordinateX = query.value(1).toDouble();
    object->CoordinateY = query.value(2).toDouble();
    object->Type = quint8(query.value(3).toUInt());
    object->EmapID = query.value(4).toULongLong();
    // The kind decides which ID counts: a row of Type 1 with LinkMapID 5 gives ChannelID 0 and
    // LinkMapID 5.
    const bool hotSpot = object->Type == QVEmapObject::HotSpot;
    object->ChannelID = hotSpot ? query.value(5).toULongLong() : 0;
    object->LinkMapID = hotSpot ? 0 : query.value(6).toULongLong();
    object->Name = query.value(7).toString();
    object->ColorName = query.value(8).toString();
    object->picType = quint8(query.value(9).toUInt());
    out.push_back(std::move(object));
  }
}
