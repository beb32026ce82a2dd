// What of a map's objects the database already holds: the fields a canvas
// writes, as last read or written per record. A canvas that closes writes
// only the records that differ, not every object of the map.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QVEmapObject;

class QVEmapObjectChanges {
 public:
  // The record as the database now holds it.
  void remember(const QVEmapObject& record);
  void forget(const QVEmapObject* record) { m_stored.remove(record); }
  void clear() { m_stored.clear(); }
  // The records that differ from what was remembered (or were never).
  QList<const QVEmapObject*> changed(const QList<const QVEmapObject*>& records) const;

 private:
  struct Stored {
    double x, y;
    QString name, colorName;
    quint8 picType;
    quint64 channelId, linkMapId;
    bool operator==(const Stored& other) const;
  };
  static Stored of(const QVEmapObject& record);

  QHash<const QVEmapObject*, Stored> m_stored;
};
