// The "Log" page of the main window: the operator searches the client's
// alarm, operation and system logs (tab 0, by user, type, group or channel
// and time) or the log one device keeps (tab 1, by main type and time), sees
// the result 30 rows a page, saves the whole result to a spreadsheet and
// shows an XML log file in the table.
//
// Nothing waits on the interface thread: a local search reads its page
// count and one page on the database thread (further pages when they are
// asked for), a device search runs on the device's session or the device
// message worker, the backup writes on a thread of its own reading the rows
// in chunks, and a log file is read on a worker thread. While a search runs
// a waiting box shows (for at most 30 s) and the page's progress line counts
// what has arrived; while a backup runs the box offers to cancel it.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QVector>
#include <memory>
#include <thread>

#include "alarm/log/QVLogQuery.h"
#include "alarm/log/QVLogRow.h"
#include "widgets/QVBusyDialog.h"

namespace Ui {
class QVLogPage;
}

class DeviceIteminfo;
class QListWidgetItem;
class QTimer;
class QVLocalLogsModel;
class QVLogBackupJob;
class QVLogBaseClass;
class QVRemoteLogObj;
class QVUser;
class QlogEvent;
class qvChannelData;
class qvGroupData;

class QVLogPage : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWaitMs = 30000;

  explicit QVLogPage(QWidget* parent = nullptr);
  ~QVLogPage() override;

  QVLocalLogsModel* logModel() const { return m_logModel; }
  int currentPage() const { return m_curPage; }
  int pageCount() const { return m_pageCount; }
  bool waiting() const { return m_busy.isShown(); }
  bool backupRunning() const { return m_backup != nullptr; }

 public slots:
  void searchBtnOnClicked();
  void backupBtnOnClicked();
  void importBtnOnClicked();
  void doTreeItemClicked(const QModelIndex& index);
  void logTypeCurrentIndexChangedRes(int index);
  void subTypeCurrentIndexChangedRes(int index);
  void nextPage();
  void prevPage();
  void firstPage();
  void lastPage();
  void InitRemoteLogDevList();
  void stopWaitForDialg();

 protected:
  void customEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void pageChange();
  void SetMainTypeForIndex(int tab);
  void SetVisbleForIndex(int tab);
  bool OnSearchLocalLog();
  bool OnSearchRemoteLog();
  void onTabClicked(int tab);
  void fillUsers();
  void fillSubTypes(int kind);
  // A result (search or file) shown from page 1; rows is the whole count.
  void showResult(int rows);
  void onLocalPage(QlogEvent* event);
  void onDeviceResult(QlogEvent* event);
  void showPage(int page);
  void requestLocalPage(int page);
  void startWaiting();
  void endWaiting();
  void showProgress(const QString& text, qint64 done, qint64 total);
  void hideProgress();
  void onBackupProgress(qint64 written, qint64 total);
  void onBackupFinished(bool ok, const QString& pathOrError);
  void onImported(int outcome, QVector<QVLogRow> rows, const QString& detail);

  Ui::QVLogPage* ui;
  QTimer* m_waitTimer;
  QVBusyDialog m_busy;
  QVLocalLogsModel* m_logModel;
  qvGroupData* m_group = nullptr;
  qvChannelData* m_channel = nullptr;
  QVRemoteLogObj* m_remoteLog;
  QMap<QListWidgetItem*, QPointer<DeviceIteminfo>> m_devItems;
  int m_curPage = 1;
  int m_pageSize = 30;
  int m_pageCount = 0;

  // The accounts of the user list, in its order after "All".
  QList<std::shared_ptr<QVUser>> m_users;
  // The local search shown, its pages read through a receiver of its own (a
  // new search drops the old one's, and with it its late pages).
  QVLogQuery m_query;
  QObject* m_pageReceiver = nullptr;
  int m_requestedPage = 0;
  bool m_searchPending = false;
  QVLogBackupJob* m_backup = nullptr;
  std::thread m_importThread;
  bool m_importRunning = false;
};
