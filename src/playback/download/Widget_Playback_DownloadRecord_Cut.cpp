/*
 * Runs one download per playback window side by side. SetCutInfo collects the requests and
 * InitDownloadWnd lays them out, so they are called in that order before downloadFile starts a
 * session for the checked windows. Device statuses come back through customEvent, which finds the
 * task by its context pointer and moves the progress bar or hands over to endTask. The last task
 * to end triggers endRun, which makes the dialog idle again. m_tasks holds the state of the run:
 * it is filled by startWindow and emptied by endRun or stopTasks.
 */
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"

#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/device/DeviceIteminfo.h"
#include "core/files/FileSearch.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/EventTypes.h"
#include "playback/download/DownloadFolder.h"
#include "playback/download/DownloadSizes.h"
#include "playback/download/DownloadStatus.h"
#include "playback/records/RecordTimes.h"
#include "ui_Widget_Playback_DownloadRecord_Cut.h"
#include "widgets/notices/FolderReveal.h"
#include "wrapper/qt/DevRequests.h"

namespace {

constexpr double kSpanGiBAbove = 1000.0;

// The same text goes into the labels and into the device request, so changing the format here also
// changes what the device receives.
QString timeText(const DateTime& t) {
  return Model_ServiceLocator::getQDateTime(t).toString(QLatin1String(kDeviceTimeFormat));
}

}  // namespace

Widget_Playback_DownloadRecord_Cut::Widget_Playback_DownloadRecord_Cut(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_Playback_DownloadRecord_Cut) {
  ui->setupUi(this);
  ui->m_pLabStart->setText(coreText(829));
  ui->m_pLabEnd->setText(coreText(830));
  ui->m_pLabSelect->setText(coreText(831));
  ui->m_pLabFree->setText(coreText(988));
  ui->m_pLabDownload->setText(coreText(4682));
  ui->m_pBtnDownload->setText(coreText(833));
  ui->m_pBtnStop->setText(coreText(834));
  // Position in these three lists is the window index. openDownloadFilePath turns a clicked button
  // back into a window by its position, so the lists must keep the same order.
  m_groupBoxes = {ui->groupBox_1, ui->groupBox_2, ui->groupBox_3, ui->groupBox_4};
  m_progressBars = {ui->progressBar_1, ui->progressBar_2, ui->progressBar_3, ui->progressBar_4};
  m_openPathBtns = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4};
  for (int i = 0; i < kWindows; ++i) {
    m_groupBoxes[i]->setTitle(coreText(4683).arg(i + 1));
    m_groupBoxes[i]->setChecked(true);
    // Places stay hidden until InitDownloadWnd shows them, and a hidden place counts as not taking
    // part even though its box is checked.
    m_groupBoxes[i]->hide();
    m_progressBars[i]->setRange(0, 100);
    m_progressBars[i]->setValue(0);
    m_openPathBtns[i]->setObjectName(QStringLiteral("tablebtn"));
    m_openPathBtns[i]->setEnabled(false);
    connect(m_openPathBtns[i], &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::openDownloadFilePath);
    // One empty name per place, so that startWindow and endTask can index the list by window.
    m_downloadFileNames.append(QString());
  }
  for (QPushButton* b : {ui->m_pBtnDownloadDir, ui->m_pBtnDownload, ui->m_pBtnStop})
    b->setObjectName(QStringLiteral("tablebtn"));
  ui->m_pBtnStop->setEnabled(false);
  ui->m_pBtnDownload->setEnabled(true);
  connect(ui->m_pBtnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::stopDownload);
  connect(ui->m_pBtnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_Cut::downloadFile);
  connect(ui->m_pBtnDownloadDir, &QPushButton::clicked, this,
          &Widget_Playback_DownloadRecord_Cut::selectCustomDirectory);
  m_strDownloadPath = DownloadFolder::initial();
  ui->m_pLineEditDownload->setText(m_strDownloadPath);
  showFreeSpace();
}

Widget_Playback_DownloadRecord_Cut::~Widget_Playback_DownloadRecord_Cut() {
  // Goes first: the sessions have this dialog as receiver, so they are stopped while it is still
  // whole.
  stopTasks();
  Model_ServiceLocator::setPlaybackVideoPath(QString());
  delete ui;
}

// The request is copied, so InitDownloadWnd can renumber its own entry without changing the
// caller's.
void Widget_Playback_DownloadRecord_Cut::SetCutInfo(QVDownload_Cut& cut) { m_cutInfos.append(cut); }

// A single request is moved to place 0 but keeps its window number in the title: with index 2 the
// title gets 3 while bar, button and file name use place 0. Call it once, since a second call
// would find index 0 and show 1. With several requests, each keeps its own place.
void Widget_Playback_DownloadRecord_Cut::InitDownloadWnd() {
  m_dSelectSize = 0.0;
  if (m_cutInfos.isEmpty()) return;
  if (m_cutInfos.size() == 1) {
    QVDownload_Cut& only = m_cutInfos.first();
    const int shownAs = only.nWndIndex + 1;
    only.nWndIndex = 0;
    ui->groupBox_1->setTitle(coreText(314).arg(shownAs));
    ui->groupBox_1->show();
    if (only.pRecFiles) m_dSelectSize = DownloadSizes::spanSize(*only.pRecFiles, only.beginTime, only.endTime);
  } else {
    for (const QVDownload_Cut& cut : m_cutInfos) {
      // An index outside 0 to 3 has no place to show; startWindow leaves out the same requests.
      if (cut.nWndIndex < 0 || cut.nWndIndex >= kWindows) continue;
      m_groupBoxes[cut.nWndIndex]->show();
      if (cut.pRecFiles) m_dSelectSize += DownloadSizes::spanSize(*cut.pRecFiles, cut.beginTime, cut.endTime);
    }
  }
  // The labels take the first request's times, while startWindow sends each request's own.
  ui->m_pLabStartTime->setText(timeText(m_cutInfos.first().beginTime));
  ui->m_pLabEndTime->setText(timeText(m_cutInfos.first().endTime));
  ui->m_pLabSelectSize->setText(DownloadSizes::sizeText(m_dSelectSize, kSpanGiBAbove));
}

// QVector::value returns null for an index outside the list, so a wrong window number does not
// crash here.
QProgressBar* Widget_Playback_DownloadRecord_Cut::progressBar(int window) const {
  return m_progressBars.value(window);
}

// Ended tasks stay in m_tasks until the whole run is over, hence the test for Running besides the
// window.
QTimer* Widget_Playback_DownloadRecord_Cut::stallTimer(int window) const {
  for (const CutDownloadTask& task : m_tasks)
    if (task.m_pContext->window == window && task.m_end == CutDownloadTask::End::Running) return task.m_pStallTimer;
  return nullptr;
}

void Widget_Playback_DownloadRecord_Cut::showFreeSpace() {
  m_nFreeSize = DownloadFolder::showFreeSpace(m_strDownloadPath, ui->m_pLabFree, ui->m_pLabFreeSize);
}

// The group boxes are locked too, so the choice of windows cannot be changed by the user during a
// run.
void Widget_Playback_DownloadRecord_Cut::setIdle(bool idle) {
  ui->m_pBtnStop->setEnabled(!idle);
  ui->m_pBtnDownload->setEnabled(idle);
  ui->m_pBtnDownloadDir->setEnabled(idle);
  ui->m_pLineEditDownload->setEnabled(idle);
  for (QGroupBox* box : m_groupBoxes) box->setEnabled(idle);
}

void Widget_Playback_DownloadRecord_Cut::downloadFile() {
  for (QProgressBar* bar : m_progressBars) {
    bar->setValue(0);
    bar->resetFormat();
  }
  int checked = 0;
  // isHidden tells whether the box itself was hidden, so the count does not depend on the dialog
  // being on screen.
  for (QGroupBox* box : m_groupBoxes)
    if (!box->isHidden() && box->isChecked()) ++checked;
  if (checked == 0) {
    QVNotice::show(QVNoticeType::Success, coreText(1180));
    return;
  }
  // When publish returns false, only the bars have been reset; buttons, names and tasks are as
  // before.
  if (!DownloadFolder::publish(m_strDownloadPath, m_nFreeSize, m_dSelectSize)) return;
  setIdle(false);
  for (QPushButton* b : m_openPathBtns) b->setEnabled(false);
  m_tasks.clear();
  for (QString& name : m_downloadFileNames) name.clear();
  for (const QVDownload_Cut& cut : m_cutInfos) startWindow(cut);
  if (m_tasks.empty()) {
    // Nothing to wait for: idle again at once.
    setIdle(true);
    QVNotice::show(QVNoticeType::Success, coreText(4681));
  }
}

// Returns without a message when the window cannot take part or the device refuses. downloadFile
// notices only if no window at all added a task.
void Widget_Playback_DownloadRecord_Cut::startWindow(const QVDownload_Cut& cut) {
  const int window = cut.nWndIndex;
  if (!cut.pChannel || window < 0 || window >= kWindows) return;
  if (m_groupBoxes[window]->isHidden() || !m_groupBoxes[window]->isChecked()) return;
  DeviceIteminfo* item = cut.pChannel->getDevice();
  devBase* dev = item ? item->m_dev : nullptr;
  if (!dev || !cut.pRecFiles || cut.pRecFiles->isEmpty()) return;
  const QDateTime begin = Model_ServiceLocator::getQDateTime(cut.beginTime);
  // Two windows of one channel and span get two names: the naming never
  // hands out a name twice.
  const QString path = FileSearch::getRecordFileName(begin, cut.pChannel, FileSearch::FT_DownloadRecord, false);
  if (path.isEmpty()) return;
  const QByteArray json = devrequest::downloadByTime(cut.pRecFiles->first().nFileIndex,
                                                     Model_ServiceLocator::getVideoMaxSize(), path,
                                                     timeText(cut.beginTime), timeText(cut.endTime))
                              .compact();

  // The context lives on the heap, so its address stays the same when the task is moved into
  // m_tasks or the vector grows. That address identifies the request in statuses and in the stall
  // timer.
  auto context = std::make_unique<CutDownloadContext>();
  context->dialog = this;
  context->window = window;
  _Stream_Params_ params;
  params.receiver = this;
  params.user = context.get();
  params.json = json.constData();
  DevSessionHandle session = DevSessionHandle::startDownloadByTime(dev, params);
  if (!session) return;  // left out of the run
  CutDownloadTask task;
  task.m_pContext = std::move(context);
  task.m_session = std::move(session);
  task.m_fileName = path;
  task.m_pStallTimer = new QTimer(this);
  task.m_pStallTimer->setSingleShot(true);
  // The timer captures the context address, not the task, because a pointer to the task would
  // dangle once push_back moves it.
  const void* key = task.m_pContext.get();
  connect(task.m_pStallTimer, &QTimer::timeout, this, [this, key] {
    if (CutDownloadTask* stalled = taskOf(key)) endTask(*stalled, false);
  });
  task.m_pStallTimer->start(DownloadStatus::stallTimeoutMs());
  m_downloadFileNames[window] = path;
  m_tasks.push_back(std::move(task));
}

// The pointer is only compared, never followed. A task that has already ended is not found, so its
// late statuses and time-outs do nothing.
CutDownloadTask* Widget_Playback_DownloadRecord_Cut::taskOf(const void* context) {
  if (!context) return nullptr;
  for (CutDownloadTask& task : m_tasks)
    if (task.m_pContext.get() == context && task.m_end == CutDownloadTask::End::Running) return &task;
  return nullptr;
}

void Widget_Playback_DownloadRecord_Cut::customEvent(QEvent* event) {
  void* context = nullptr;
  const DownloadStatus s = DownloadStatus::fromEvent(event, EVT_DOWNLOAD_TIME_STATUS, &context);
  if (!s.valid) return;
  CutDownloadTask* task = taskOf(context);
  if (!task) return;
  // Each status for a running task restarts the wait, so the time-out measures silence and not the
  // length of the download.
  task->m_pStallTimer->start(DownloadStatus::stallTimeoutMs());
  if (s.isPercent())
    m_progressBars[task->m_pContext->window]->setValue(s.percent);
  else if (s.isClose())
    endTask(*task, true);
  else if (!s.isOk())
    endTask(*task, false);
}

// The session is stopped before the file is removed. If this was the last running task, endRun
// clears m_tasks and the reference is dead, so callers must not use the task afterwards.
void Widget_Playback_DownloadRecord_Cut::endTask(CutDownloadTask& task, bool closed) {
  task.m_pStallTimer->stop();
  task.m_session.stop();
  const int window = task.m_pContext->window;
  QProgressBar* bar = m_progressBars[window];
  if (closed) {
    task.m_end = CutDownloadTask::End::Closed;
    bar->setValue(100);
  } else {
    // What was written is no complete span.
    task.m_end = CutDownloadTask::End::Failed;
    QFile::remove(task.m_fileName);
    m_downloadFileNames[window].clear();
    bar->setValue(0);
    bar->setFormat(coreText(4680));
  }
  // With three tasks, the first two to end return here and the third goes on to endRun.
  for (const CutDownloadTask& t : m_tasks)
    if (t.m_end == CutDownloadTask::End::Running) return;
  endRun();
}

void Widget_Playback_DownloadRecord_Cut::endRun() {
  for (CutDownloadTask& task : m_tasks) {
    const int window = task.m_pContext->window;
    m_openPathBtns[window]->setEnabled(task.m_end == CutDownloadTask::End::Closed);
    // endTask may have been called from this timer's own timeout, so the timer must not be deleted
    // at once.
    task.m_pStallTimer->deleteLater();
    m_spentContexts.push_back(std::move(task.m_pContext));
  }
  m_tasks.clear();
  setIdle(true);
}

// Files of windows that already closed are kept and only those still running are removed. It
// touches no widget of the form, so the destructor can use it as well.
void Widget_Playback_DownloadRecord_Cut::stopTasks() {
  for (CutDownloadTask& task : m_tasks) {
    task.m_pStallTimer->stop();
    task.m_pStallTimer->deleteLater();
    task.m_session.stop();
    if (task.m_end == CutDownloadTask::End::Running) QFile::remove(task.m_fileName);
    m_spentContexts.push_back(std::move(task.m_pContext));
  }
  m_tasks.clear();
}

void Widget_Playback_DownloadRecord_Cut::stopDownload() {
  stopTasks();
  setIdle(true);
  for (QProgressBar* bar : m_progressBars) {
    bar->setValue(0);
    bar->resetFormat();
  }
  for (QPushButton* b : m_openPathBtns) b->setEnabled(false);
  // Finished files stay on disk, but the dialog forgets their names and their buttons are
  // disabled.
  for (QString& name : m_downloadFileNames) name.clear();
}

// Works only as a slot: called directly, sender() is null, indexOf gives -1 and nothing happens.
void Widget_Playback_DownloadRecord_Cut::openDownloadFilePath() {
  const int window = m_openPathBtns.indexOf(qobject_cast<QPushButton*>(sender()));
  if (window < 0) return;
  QString path = m_downloadFileNames.value(window);
  if (path.isEmpty()) return;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  FolderReveal::reveal(path);
}

void Widget_Playback_DownloadRecord_Cut::selectCustomDirectory() {
  if (!DownloadFolder::pick(m_strDownloadPath)) return;
  ui->m_pLineEditDownload->setText(m_strDownloadPath);
  // The new folder may lie on another drive, and publish is given the size read here.
  showFreeSpace();
}
