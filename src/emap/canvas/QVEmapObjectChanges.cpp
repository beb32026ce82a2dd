/*
 * Finds which object records differ from their stored copies. remember takes a copy of the
 * compared fields, and changed checks records against those copies without updating them, so a
 * written record has to be remembered again. Entries are keyed by the record's address, so forget
 * a record before its memory is reused.
 */
#include "emap/canvas/QVEmapObjectChanges.h"

#include "emap/data/QVEmapObject.h"

bool QVEmapObjectChanges::Stored::operator==(const Stored& other) const {
  // Exact: a position moved by a fraction of a map unit is still a move.
  return x == other.x && y == other.y && name == other.name && colorName == other.colorName &&
         picType == other.picType && channelId == other.channelId && linkMapId == other.linkMapId;
}

QVEmapObjectChanges::Stored QVEmapObjectChanges::of(const QVEmapObject& record) {
  return {record.CoordinateX, record.CoordinateY, record.Name,     record.ColorName,
          record.picType,     record.ChannelID,   record.LinkMapID};
}

void QVEmapObjectChanges::remember(const QVEmapObject& record) { m_stored.insert(&record, of(record)); }

QList<const QVEmapObject*> QVEmapObjectChanges::changed(const QList<const QVEmapObject*>& records) const {
  QList<const QVEmapObject*> out;
  for (const QVEmapObject* record : records) {
    if (!record) continue;
    const auto at = m_stored.constFind(record);
    // The end test must come first, as a record never remembered has no entry to dereference.
    if (at == m_stored.constEnd() || !(*at == of(*record))) out << record;
  }
  return out;
}
