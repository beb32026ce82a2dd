// Access to the tables TView and TViewChannel: saved views and tour tasks
// with the channel of each window. Reads and inserts wait for the database
// thread; deletions are queued without a result. Every value is bound, never
// put into the statement's text, so any name is stored as typed.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include "previewextras/views/ViewChInfo.h"

class DataBaseWrap;
class QVView;

class QVViewTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVViewTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Inserts the view's row; on success the view takes the new row id.
  // True when the view has an id afterwards.
  bool addView(QVView& view);
  // Writes name, layout, dwell time and plan of the view's row.
  bool modView(QVView& view);
  // Queued; always true. The view's window rows go with it, in one unit.
  bool delView(qint64 id);
  // Queued: deletes every task of the plan with its window rows.
  void delViewEx(qint64 planId);
  // The plain views (plan -1) in ascending id order, without channels;
  // the caller owns them.
  QList<QVView*> getViews();
  // Appends the plan's tasks (ascending id, without channels) to views.
  void getViewsEx(QList<QVView*>& views, qint64 planId);
  // Inserts one row per placed window in one statement; true at once for a
  // view without channels.
  bool addViewChs(QVView& view);
  // Empties chs and fills it with the view's windows; of two rows for one
  // window the later one stays.
  void getViewChs(QMap<qint64, ViewChInfo>& chs, qint64 viewId);
  // Replaces the view's channel rows in one unit: false when that failed,
  // and then the old rows stay.
  bool modViewChs(QVView& view);

  static QStringList sqlTexts();

 private:
  // Blocking: runs the statement; true when it succeeded.
  bool run(const QString& sql, const QVariantList& values);
  void readViews(QList<QVView*>& views, const QString& sql, const QVariantList& values);
  void deleteQueued(const char* windows, const char* views, qint64 id);

  DataBaseWrap* m_db;
};
