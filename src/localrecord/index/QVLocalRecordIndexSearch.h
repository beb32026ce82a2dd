// The index's answerer for local playback (QVLocalRecordIndexApi): the month
// and day searches of the day tables, on the database thread.
#pragma once

#include "core/services/QVLocalRecordIndexApi.h"

class DataBaseWrap;

class QVLocalRecordIndexSearch : public QVLocalRecordIndexApi {
 public:
  // db null: the process-wide database.
  explicit QVLocalRecordIndexSearch(DataBaseWrap* db = nullptr) : m_db(db) {}

  void searchMonth(quint64 channelId, const QDate& from, const QDate& to, QObject* receiver) override;
  void searchDay(quint64 channelId, const QDateTime& from, const QDateTime& to, QObject* receiver) override;
  QList<QVLocalPlayFile> filesOf(const QEvent* answer) const override;
  bool answered(const QEvent* answer) const override;

 private:
  DataBaseWrap* m_db;
};
