// Access to table TGroup: the groups of the group tree and the group of
// every device.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include "device/qvGroupRows.h"

class DataBaseWrap;

class qvgroupTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit qvgroupTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Posts a QDataBaseEvent (context: the receiver) to the receiver; a text,
  // when given, is read as UTF-8. Nothing without a receiver; any thread.
  static void notifyUI(int type, int op, bool ok, QObject* receiver, const char* text = nullptr);

  // Queued: reads every group, in ID order, into out (which the caller
  // keeps and leaves alone until the event); event 1031, op 3.
  void getGroup(QList<qvGroupRow>& out, QObject* receiver);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
