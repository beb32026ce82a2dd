// Access to the table TLocalRecordStrategy. Every value is bound (a name
// with quotes is stored as typed); the plan goes in as its seven day texts.
// Reads and changes that report a result wait for the database thread; the
// load and the deletion are queued.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

#include "localrecord/plans/QVLocalRecordStrategy.h"

class DataBaseWrap;

class QVLocalRecordStrategyTable : public QObject {
  Q_OBJECT

 public:
  using Take = std::function<void(const QList<QVLocalRecordStrategy>& strategies)>;

  // db null: the process-wide database.
  explicit QVLocalRecordStrategyTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Queued: on the database thread take gets every row in query order (none
  // when the query failed). A day text that cannot be read is logged with
  // the strategy's ID and reads as unmarked.
  void getAllStrategys(const Take& take);
  // Inserts the strategy; on success it takes the new row id. True when its
  // ID is non-zero afterwards.
  bool addRecordStrategy(QVLocalRecordStrategy& strategy);
  // Queued: deletes the strategy and the channel plans that name it, in one
  // transaction.
  void delRecordStrategy(quint64 id);
  // Writes every column of the strategy's row; true when the row was
  // written (false also when no row has its ID).
  bool modifyRecordStrategy(const QVLocalRecordStrategy& strategy);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
