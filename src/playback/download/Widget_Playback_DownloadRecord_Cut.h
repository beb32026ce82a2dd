// The body of the download-by-time dialog: one time span of up to four
// playback windows, each window with a check box group, a progress bar and
// a button that shows its file; the span, its estimated size and the free
// space of the download folder. A download asks the device for every
// checked window's span at once and follows each window's progress.
//
// A window ends when its request is closed by the device (its file is
// complete) or fails: any status other than progress, "download ok" or the
// close, or a request silent for the stall time-out, stops it, removes what
// was written and shows the window failed. The run ends when every accepted
// request has ended; when the device accepts none, the dialog is idle again
// with a notice.
#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <vector>

#include "playback/download/CutDownloadTask.h"
#include "playback/records/QVDownload_Cut.h"
#include "widgets/Widget_DialogBase.h"

class QGroupBox;
class QProgressBar;
class QPushButton;
class QTimer;
namespace Ui {
class Widget_Playback_DownloadRecord_Cut;
}

class Widget_Playback_DownloadRecord_Cut : public Widget_DialogBase {
  Q_OBJECT

 public:
  static constexpr int kWindows = 4;

  explicit Widget_Playback_DownloadRecord_Cut(QWidget* parent = nullptr);
  // Stops running requests and resets the shared download folder.
  ~Widget_Playback_DownloadRecord_Cut() override;

  // One request per taking-part window, before InitDownloadWnd.
  void SetCutInfo(QVDownload_Cut& cut);
  // Lays the requests out over the window places and estimates the size.
  void InitDownloadWnd();

  // For tests.
  Ui::Widget_Playback_DownloadRecord_Cut* form() const { return ui; }
  double selectSize() const { return m_dSelectSize; }
  bool isRunning() const { return !m_tasks.empty(); }
  int cutCount() const { return m_cutInfos.size(); }
  const QVDownload_Cut& cutInfo(int n) const { return m_cutInfos.at(n); }
  QGroupBox* groupBox(int window) const { return m_groupBoxes.value(window); }
  QProgressBar* progressBar(int window) const;
  QPushButton* openButton(int window) const { return m_openPathBtns.value(window); }
  QString downloadFileName(int window) const { return m_downloadFileNames.value(window); }
  // The stall timer of the window's running request, or null.
  QTimer* stallTimer(int window) const;

 public slots:
  void downloadFile();
  void stopDownload();
  void selectCustomDirectory();
  void openDownloadFilePath();

 protected:
  void customEvent(QEvent* event) override;

 private:
  void showFreeSpace();
  void setIdle(bool idle);
  void startWindow(const QVDownload_Cut& cut);
  CutDownloadTask* taskOf(const void* context);
  void endTask(CutDownloadTask& task, bool closed);
  void endRun();
  void stopTasks();

  double m_dSelectSize = 0.0;
  quint64 m_nFreeSize = 0;
  QString m_strDownloadPath;
  QList<QString> m_downloadFileNames;  // one per window place
  QVector<QVDownload_Cut> m_cutInfos;
  std::vector<CutDownloadTask> m_tasks;
  // Contexts of ended requests stay allocated while the dialog lives, so a
  // status still queued for one never matches a newer request's context.
  std::vector<std::unique_ptr<CutDownloadContext>> m_spentContexts;
  QVector<QPushButton*> m_openPathBtns;
  QVector<QGroupBox*> m_groupBoxes;
  QVector<QProgressBar*> m_progressBars;
  Ui::Widget_Playback_DownloadRecord_Cut* ui;
};
