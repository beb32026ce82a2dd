// The body of the download-by-file dialog: the record files of one playback
// window in a check-box table, the size of the checked files and the free
// space of the download folder, and a queue that downloads the checked
// files one at a time in the order they were checked.
//
// A file counts as finished only after the device reported "download ok"
// and then "download close"; any other status, a close without ok, three
// refused starts in a row or a session silent for the stall time-out mark
// its row failed, remove what was written of it and let the run go on. The
// run ends when no checked row waits or downloads.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "playback/records/_recfile_info_t.h"
#include "widgets/Widget_DialogBase.h"
#include "wrapper/qt/DevSessionHandle.h"

class QCheckBox;
class QDateTime;
class QTimer;
class QVPBDownloadFileDelegate;
class QVPBDownloadFileModel;
class devBase;
class qvChannelData;
namespace Ui {
class Widget_Playback_DownloadRecord_File;
}

class Widget_Playback_DownloadRecord_File : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_Playback_DownloadRecord_File(QWidget* parent = nullptr);
  // Stops a running download and resets the shared download folder.
  ~Widget_Playback_DownloadRecord_File() override;

  // Once, before the dialog shows: the window's channel and its record list
  // (the time line's, which must outlive the dialog).
  void SetChannelInfo(qvChannelData* channel, QList<_recfile_info_t>* files);

  // For tests: the form, the model and the timers.
  Ui::Widget_Playback_DownloadRecord_File* form() const { return ui; }
  QVPBDownloadFileModel* model() const { return m_pModel; }
  QCheckBox* headerCheckBox() const { return m_pHeaderCheckBox; }
  QTimer* queueTimer() const { return m_pTimer; }
  QTimer* stallTimer() const { return m_pStallTimer; }
  bool isRunning() const { return m_bRunning; }
  bool isDownloading() const { return static_cast<bool>(m_session); }
  int currentRow() const { return m_nCurRow; }

  static constexpr int kQueueMs = 500;
  static constexpr int kMaxRefusals = 3;

 signals:
  void headerViewStateChange(int state);

 public slots:
  void timeOut();
  void downloadFile();
  void stopDownload();
  void headerCheckBoxRsp();
  void tableItemChangedRsp(int state);
  void updateSelectFileSizeRes(double size);
  void selectCustomDirectory();

 protected:
  void customEvent(QEvent* event) override;

 private:
  void fitTable();
  void setUp();
  void showFreeSpace();
  void showSelectSize();
  void setIdleButtons(bool idle);
  devBase* device() const;
  // Opens the session of the row; false when it was not opened.
  bool startDownload(int row, const QDateTime& begin);
  void finishRow();
  // Marks the current row (or the given one) failed and removes its file.
  void failRow(int row);
  void closeSession();
  void endRun();

  int m_nCurRow = -1;
  int m_nRefusals = 0;  // refused starts of m_nCurRow in a row
  quint64 m_nFreeSize = 0;
  double m_dSelectSize = 0.0;
  bool m_bRunning = false;
  bool m_bOk = false;  // the open session reported "download ok"
  quintptr m_nToken = 0;  // user pointer of the open session's events
  QString m_strCurFileName;
  QString m_strDownloadPath;
  qvChannelData* m_pChannel = nullptr;
  QList<_recfile_info_t>* m_pRecFiles = nullptr;
  DevSessionHandle m_session;
  Ui::Widget_Playback_DownloadRecord_File* ui;
  QTimer* m_pTimer;
  QTimer* m_pStallTimer;
  QCheckBox* m_pHeaderCheckBox;
  QVPBDownloadFileModel* m_pModel;
  QVPBDownloadFileDelegate* m_pDelegate;
};
