// Access to table TChannelAlarmConfig: the alarm linkage of each channel,
// one row per channel and alarm type. Every function runs inside a job on
// the database thread, on that job's connection; the rows it writes or
// reads are handed on as copies.
#pragma once

#include <QList>
#include <QStringList>
#include <QVector>

#include "alarm/config/QVChannelAlarmConfig.h"

class qvChannelData;
class qvDataBase;

class QVChannelAlarmConfigTable {
 public:
  // The alarm types of a new channel's rows, in the order they are written.
  static constexpr int kDefaultAlarmTypes[] = {0, 1, 2, 8, 4};

  // The default rows of each new channel (every trigger off, no intelligent
  // kind), replacing any row its channel ID and type held; each row written
  // goes to the interface thread's linkage map. True only when every insert
  // succeeded; false with a null connection.
  static bool addAlarmConfig(qvDataBase* db, const QList<qvChannelData*>& channels);
  // From now on one row per channel and type: of rows that share both, the
  // newest (highest ID) stays, as a load takes it, and a unique index keeps
  // it so.
  static bool ensureUniqueRows(qvDataBase& db);
  // Every row in ID order (any non-zero trigger reads as on); false when
  // the select failed.
  static bool readAll(qvDataBase& db, QVector<QVChannelAlarmConfig>& rows);
  // Writes each row, found by its channel and type (made when missing);
  // the rest still run after a failure. True only when each was written.
  static bool writeRows(qvDataBase& db, const QVector<QVChannelAlarmConfig>& rows);
  static bool delChannelAlarmConfig(qvDataBase* db, quint64 id);

  static QStringList sqlTexts();
};
