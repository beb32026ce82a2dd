// A process-wide list of timestamped event texts, shown newest first in a
// two-column item model (time, text). Main thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QStandardItem;
class QStandardItemModel;

class Model_Event : public QObject {
  Q_OBJECT

 public:
  explicit Model_Event(const QString& text, QObject* parent = nullptr);

  // The entry's row: its time ("yyyy-MM-dd hh:mm:ss"), then its text.
  QList<QStandardItem*> toRowItems() const;

  QString m_text;
  QDateTime m_time;
};

class Model_Events : public QObject {
  Q_OBJECT

 public:
  // The process-wide list, made on first use; null once destroyed at exit.
  static Model_Events* getETModel();

  // Adds an entry stamped now, shown at the top.
  void addEvent(const QString& text);
  // Rebuilds the rows (newest first) under the column headers.
  void refresh();

  QStandardItemModel* itemModel() const { return m_model; }
  const QList<Model_Event*>& events() const { return m_events; }

 private:
  Model_Events();

  QList<Model_Event*> m_events;
  QStandardItemModel* m_model = nullptr;
};
