// The table model behind the log search page's result: one page of 30 rows
// at a time, its columns and header texts by the kind of log shown (local
// alarm and operation logs, the local system log, a device's log). Column 0
// is the row's number within the page.
//
// It holds a result in one of two ways: whole (a device's log or an
// imported file: every record, owned by the model, pages cut from them), or
// paged (a local search counted in SQL: the number of rows found and the
// records of the one page read, owned by the model; the page asks the log
// front end for the next one). Each new result frees the records of the one
// before. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class QVLogBaseClass;

class QVLocalLogsModel : public QAbstractTableModel {
 public:
  static constexpr int kPageSize = 30;

  explicit QVLocalLogsModel(QObject* parent = nullptr);
  ~QVLocalLogsModel() override;

  // A whole result: the model takes the records (and frees the previous
  // ones) and shows nothing until onePageLogs. The two are the same.
  void setLogs(QList<QVLogBaseClass*> logs);
  void resetLogModel(QList<QVLogBaseClass*> logs);
  // A paged result of total rows: the records of the page that begins at
  // offset (a multiple of the page size), shown at once.
  void setPageLogs(int total, int offset, QList<QVLogBaseClass*> pageLogs);

  // Shows page p (from 1). False for a paged result whose page p is not the
  // one held: the caller reads that page first.
  bool onePageLogs(int page);
  // The page shown (from 1); 1 for an empty result.
  int shownPage() const { return m_shownPage; }
  bool isPaged() const { return m_paged; }

  // The record at the index of the whole result (0 to itemCount - 1); null
  // when a paged result does not hold it.
  QVLogBaseClass* getLogForIndex(int index) const;
  // The records of the page shown.
  const QList<QVLogBaseClass*>& pageLogs() const { return m_pageLogs; }
  int itemCount() const { return m_total; }
  bool isLocal() const { return m_isLocal; }
  int logKind() const { return m_logKind; }

  // The layout of the kind (0 alarm, 1 operation, 2 system) of a local log,
  // or of a device's log (local false, the kind kept); the table takes the
  // headers at its next reset.
  void updateHeaderData(int kind, bool local);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  enum class Column { Number, Group, Device, Channel, Type, Time, Details };
  void freeRecords();
  QList<Column> columns() const;

  QList<QVLogBaseClass*> m_logs;      // a whole result, owned
  QList<QVLogBaseClass*> m_pageLogs;  // the page shown (owned in a paged result)
  QStringList m_headers;
  bool m_paged = false;
  int m_total = 0;
  int m_pageOffset = 0;  // a paged result: where the page held begins
  int m_shownPage = 1;
  int m_logKind = 0;
  bool m_isLocal = true;
};
