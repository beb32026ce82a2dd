/*
 * Downloads the checked record files one after another, driven by a repeating timer. downloadFile
 * only prepares the run; each timeOut tick without an open session picks the first waiting row and
 * lets startDownload open its session. Statuses arrive in customEvent, which ends the row through
 * finishRow or failRow, and the next tick moves on. The rows' states in the model decide what is
 * still to be done, while m_session tells whether a file is being written. When no checked row
 * waits, endRun makes the dialog idle again.
 */
#include "playback/download/Widget_Playback_DownloadRecord_File.h"

#include <QCheckBox>
#include <QScrollBar>
#include <algorithm>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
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
#include "playback/download/QVPBDownloadFileDelegate.h"
#include "playback/download/QVPBDownloadFileModel.h"
#include "ui_Widget_Playback_DownloadRecord_File.h"
#include "wrapper/qt/DevRequests.h"

namespace {

// Indexed by column. These are the starting widths and also the least widths of the two time
// columns.
constexpr int kColumnWidths[] = {70, 140, 140, 90, 110, 220};
// The path column is the last: it takes the width left, at least its own.
constexpr int kPathColumn = 5;
constexpr int kHeaderHeight = 30;
constexpr double kFilesGiBAbove = 900.0;

}  // namespace

Widget_Playback_DownloadRecord_File::Widget_Playback_DownloadRecord_File(QWidget* parent)
    : Widget_DialogBase(parent),
      ui(new Ui::Widget_Playback_DownloadRecord_File),
      m_pTimer(new QTimer(this)),
      m_pStallTimer(new QTimer(this)),
      m_pHeaderCheckBox(nullptr),
      m_pModel(new QVPBDownloadFileModel),
      m_pDelegate(new QVPBDownloadFileDelegate) {
  ui->setupUi(this);
  setMinimumSize(645, 630);
  // Must run before the connections, because it creates m_pHeaderCheckBox, which is null until
  // then.
  setUp();
  connect(m_pTimer, &QTimer::timeout, this, &Widget_Playback_DownloadRecord_File::timeOut);
  // The row is read when the timer fires, so one connection serves every row of the run.
  connect(m_pStallTimer, &QTimer::timeout, this, [this] { failRow(m_nCurRow); });
  connect(m_pHeaderCheckBox, &QCheckBox::clicked, this, &Widget_Playback_DownloadRecord_File::headerCheckBoxRsp);
  connect(ui->m_pBtnStop, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::stopDownload);
  connect(ui->m_pBtnDownload, &QPushButton::clicked, this, &Widget_Playback_DownloadRecord_File::downloadFile);
  connect(m_pModel, &QVPBDownloadFileModel::checkStateToHeaderView, this,
          &Widget_Playback_DownloadRecord_File::tableItemChangedRsp);
  connect(this, &Widget_Playback_DownloadRecord_File::headerViewStateChange, m_pModel,
          &QVPBDownloadFileModel::headerViewStateToTable);
  connect(m_pModel, &QVPBDownloadFileModel::updateSelectFileSizeReq, this,
          &Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes);
  connect(ui->m_pBtnDownloadDir, &QPushButton::clicked, this,
          &Widget_Playback_DownloadRecord_File::selectCustomDirectory);
}

Widget_Playback_DownloadRecord_File::~Widget_Playback_DownloadRecord_File() {
  // Must come while form and model still exist, since stopDownload writes to both.
  if (m_session) stopDownload();
  m_pTimer->stop();
  m_pStallTimer->stop();
  // Model and delegate were created without a parent and are deleted here, so the table has to let
  // go of them first.
  ui->tableWiew->setModel(nullptr);
  ui->tableWiew->setItemDelegate(nullptr);
  delete m_pModel;
  delete m_pDelegate;
  Model_ServiceLocator::setPlaybackVideoPath(QString());
  delete ui;
}

void Widget_Playback_DownloadRecord_File::setUp() {
  ui->m_pLabSelect->setText(coreText(831));
  ui->m_pLabFree->setText(coreText(988));
  ui->m_pLabDownload->setText(coreText(4682));
  ui->m_pBtnDownload->setText(coreText(833));
  ui->m_pBtnStop->setText(coreText(834));
  for (QPushButton* b : {ui->m_pBtnDownloadDir, ui->m_pBtnDownload, ui->m_pBtnStop})
    b->setObjectName(QStringLiteral("tablebtn"));

  QTableView* table = ui->tableWiew;
  table->setFocusPolicy(Qt::NoFocus);
  table->horizontalHeader()->setFixedHeight(kHeaderHeight);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setHidden(true);
  table->setShowGrid(true);
  // The header has no sections without a model, so the column widths below can only be set after
  // this.
  table->setModel(m_pModel);
  table->setItemDelegate(m_pDelegate);
  for (int c = 0; c < 6; ++c) table->setColumnWidth(c, kColumnWidths[c]);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fitTable();

  // The check box is a child of the header's viewport, so it lies over the header and is not part
  // of the model's data.
  m_pHeaderCheckBox = new QCheckBox(table->horizontalHeader()->viewport());
  m_pHeaderCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
  m_pHeaderCheckBox->move(6, 6);
  m_pHeaderCheckBox->setMinimumSize(20, 20);
  // The third state is needed by tableItemChangedRsp to show that only some rows are checked. It
  // also lets a click land on that state, which headerCheckBoxRsp corrects.
  m_pHeaderCheckBox->setTristate(true);
  m_pHeaderCheckBox->setCheckState(Qt::Unchecked);

  m_pTimer->setInterval(kQueueMs);
  m_pStallTimer->setSingleShot(true);
  setIdleButtons(true);

  m_strDownloadPath = DownloadFolder::initial();
  ui->m_pLineEditDownload->setText(m_strDownloadPath);
  showFreeSpace();
}

void Widget_Playback_DownloadRecord_File::SetChannelInfo(qvChannelData* channel, QList<_recfile_info_t>* files) {
  m_pChannel = channel;
  m_pRecFiles = files;
  m_pModel->setRecfileInfo(files);
  ui->m_pLabTitle->setText(channel ? channel->itemName() : QString());
  // The times are never cut: their columns grow when the font needs more.
  for (int c : {QVPBDownloadFileModel::BeginColumn, QVPBDownloadFileModel::EndColumn}) {
    ui->tableWiew->resizeColumnToContents(c);
    // A column listed at 140 becomes 165 if its text needs 165, and stays at 140 if it needs 120.
    ui->tableWiew->setColumnWidth(c, std::max(kColumnWidths[c], ui->tableWiew->columnWidth(c)));
  }
  fitTable();
}

void Widget_Playback_DownloadRecord_File::fitTable() {
  // The dialog is at least as wide as every column with the path column
  // whole: nothing hides to the right of the table.
  QTableView* table = ui->tableWiew;
  // Uses the listed width and not the current one: the last column is stretched, so its current
  // width would push the minimum up with the table. With the starting widths the columns add up to
  // 770, plus frame and scroll bar.
  int width = kColumnWidths[kPathColumn];
  for (int c = 0; c < kPathColumn; ++c) width += table->columnWidth(c);
  width += 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
  table->setMinimumWidth(width);
}

// Null without a channel, item or device; startDownload then reports a failed start, which counts
// as a refusal.
devBase* Widget_Playback_DownloadRecord_File::device() const {
  DeviceIteminfo* item = m_pChannel ? m_pChannel->getDevice() : nullptr;
  return item ? item->m_dev : nullptr;
}

// The table is not locked here, and timeOut asks the model for the checked rows anew on each tick.
void Widget_Playback_DownloadRecord_File::setIdleButtons(bool idle) {
  ui->m_pBtnStop->setEnabled(!idle);
  ui->m_pBtnDownload->setEnabled(idle);
  ui->m_pBtnDownloadDir->setEnabled(idle);
  ui->m_pLineEditDownload->setEnabled(idle);
}

void Widget_Playback_DownloadRecord_File::showFreeSpace() {
  m_nFreeSize = DownloadFolder::showFreeSpace(m_strDownloadPath, ui->m_pLabFree, ui->m_pLabFreeSize);
}

void Widget_Playback_DownloadRecord_File::showSelectSize() {
  ui->m_pLabSelectSize->setText(DownloadSizes::sizeText(m_dSelectSize, kFilesGiBAbove));
}

// A click on an unchecked tristate box leads to partially checked, which is raised to checked, so
// a click selects all or nothing. setCheckState does not emit clicked, so this slot is not entered
// again.
void Widget_Playback_DownloadRecord_File::headerCheckBoxRsp() {
  if (m_pHeaderCheckBox->checkState() == Qt::PartiallyChecked) m_pHeaderCheckBox->setCheckState(Qt::Checked);
  emit headerViewStateChange(m_pHeaderCheckBox->checkState() == Qt::Checked ? 2 : 0);
}

// State 0 means unchecked, 2 checked, and other values partially checked. The size is worked out
// again from the rows now checked.
void Widget_Playback_DownloadRecord_File::tableItemChangedRsp(int state) {
  const QSignalBlocker blocker(m_pHeaderCheckBox);
  m_pHeaderCheckBox->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
  m_dSelectSize = m_pRecFiles ? DownloadSizes::rowsSize(*m_pRecFiles, m_pModel->getChkFileLs()) : 0.0;
  showSelectSize();
}

void Widget_Playback_DownloadRecord_File::updateSelectFileSizeRes(double size) {
  m_dSelectSize = size;
  showSelectSize();
}

void Widget_Playback_DownloadRecord_File::downloadFile() {
  const QList<int> checked = m_pModel->getChkFileLs();
  if (checked.isEmpty()) {
    QVNotice::show(QVNoticeType::Success, coreText(994));
    return;
  }
  // Comes after the test for an empty selection, so the two cases get different notices.
  if (m_pModel->IsDownloadCompleted()) {
    QVNotice::show(QVNoticeType::Success, coreText(995));
    return;
  }
  if (!DownloadFolder::publish(m_strDownloadPath, m_nFreeSize, m_dSelectSize)) return;
  // A row that failed in an earlier run is tried again.
  for (int row : checked)
    if (m_pRecFiles && row >= 0 && row < m_pRecFiles->size() &&
        m_pRecFiles->at(row).nDownloadState == QVPBDownloadFileModel::Failed)
      m_pModel->updateDownloadState(row, 0, QVPBDownloadFileModel::Waiting);
  // Finished rows keep their state and are passed over by timeOut. The first file starts with the
  // first tick, 500 ms later, not in this call.
  setIdleButtons(false);
  m_bRunning = true;
  m_nCurRow = -1;
  m_nRefusals = 0;
  m_pTimer->start();
}

void Widget_Playback_DownloadRecord_File::timeOut() {
  // An open session blocks the queue, which keeps the downloads one at a time.
  if (!m_bRunning || m_session) return;
  int next = -1;
  for (int row : m_pModel->getChkFileLs()) {
    if (!m_pRecFiles || row < 0 || row >= m_pRecFiles->size()) continue;
    if (m_pRecFiles->at(row).nDownloadState == QVPBDownloadFileModel::Waiting) {
      next = row;
      break;
    }
  }
  // No session is open and no checked row waits, so the run is complete, even if some rows failed.
  if (next < 0) {
    endRun();
    return;
  }
  // Refusals are counted per row, so a new row starts again from zero.
  if (next != m_nCurRow) m_nRefusals = 0;
  m_nCurRow = next;
  const QDateTime begin = Model_ServiceLocator::getQDateTime(m_pRecFiles->at(next).detail.begin);
  if (!begin.isValid()) {
    // No later tick can start it either.
    failRow(next);
    return;
  }
  if (startDownload(next, begin)) {
    m_nRefusals = 0;
    return;
  }
  // The row keeps waiting after a refusal and is tried on the next tick. With a limit of 3 and
  // ticks of 500 ms, it fails about a second after its first refusal.
  if (++m_nRefusals >= kMaxRefusals) failRow(next);
}

// The row's state and m_strCurFileName change only after the session has opened, so a refused
// start leaves the row waiting and no file name behind.
bool Widget_Playback_DownloadRecord_File::startDownload(int row, const QDateTime& begin) {
  devBase* dev = device();
  if (!dev) return false;
  const QString path =
      FileSearch::getRecordFileName(begin, m_pChannel, FileSearch::FT_DownloadRecord, false);
  if (path.isEmpty()) return false;
  const QByteArray json = devrequest::downloadByFile(m_pRecFiles->at(row).nFileIndex, path).compact();
  _Stream_Params_ params;
  params.receiver = this;
  // The pointer is just a number that differs for each start. If session 4 is closed and session 5
  // opened, a late status carrying 4 no longer matches m_nToken and is dropped.
  params.user = reinterpret_cast<void*>(++m_nToken);
  params.json = json.constData();
  m_session = DevSessionHandle::startDownloadByFile(dev, params);
  if (!m_session) return false;
  m_strCurFileName = path;
  m_bOk = false;
  m_pModel->updateDownloadState(row, 0, QVPBDownloadFileModel::Downloading);
  m_pStallTimer->start(DownloadStatus::stallTimeoutMs());
  return true;
}

void Widget_Playback_DownloadRecord_File::customEvent(QEvent* event) {
  void* context = nullptr;
  const DownloadStatus s = DownloadStatus::fromEvent(event, EVT_DOWNLOAD_FILE_STATUS, &context);
  // Statuses of a session closed before are still queued: only the open
  // session's count.
  if (!s.valid || !m_session || context != reinterpret_cast<void*>(m_nToken)) return;
  m_pStallTimer->start(DownloadStatus::stallTimeoutMs());
  if (s.isPercent()) {
    m_pModel->updateDownloadState(m_nCurRow, s.percent, QVPBDownloadFileModel::Downloading);
  } else if (s.isOk()) {
    // The row stays in Downloading at 100 until the close arrives; only then does finishRow record
    // the file.
    m_bOk = true;
    m_pModel->updateDownloadState(m_nCurRow, 100, QVPBDownloadFileModel::Downloading);
  } else if (s.isClose() && m_bOk) {
    finishRow();
  } else {
    // An error of the device or of the local file, or a close without ok.
    failRow(m_nCurRow);
  }
}

// Common end of a session for finished, failed and stopped rows. timeOut opens the next one only
// once m_session tests false.
void Widget_Playback_DownloadRecord_File::closeSession() {
  m_pStallTimer->stop();
  m_session.stop();
  m_bOk = false;
}

void Widget_Playback_DownloadRecord_File::finishRow() {
  closeSession();
  m_pModel->updateDownloadState(m_nCurRow, 0, QVPBDownloadFileModel::Finished);
  // The model needs the path before the name is cleared on the next line.
  m_pModel->updateDownloadFilePath(m_nCurRow, m_strCurFileName);
  m_strCurFileName.clear();
  showFreeSpace();
}

void Widget_Playback_DownloadRecord_File::failRow(int row) {
  // Must be read before closeSession ends the session. Without an open session, as after three
  // refusals or an invalid start time, there is no file of this row to remove.
  const bool open = static_cast<bool>(m_session);
  closeSession();
  if (open && !m_strCurFileName.isEmpty()) QFile::remove(m_strCurFileName);
  m_strCurFileName.clear();
  m_nRefusals = 0;
  m_pModel->updateDownloadState(row, 0, QVPBDownloadFileModel::Failed);
  m_pModel->updateDownloadFilePath(row, QString());
  showFreeSpace();
}

// Reached when the queue runs dry and when the user stops. Rows still waiting keep that state, so
// a later downloadFile takes them up again if they are checked.
void Widget_Playback_DownloadRecord_File::endRun() {
  m_pTimer->stop();
  m_bRunning = false;
  m_nCurRow = -1;
  m_nRefusals = 0;
  m_strCurFileName.clear();
  setIdleButtons(true);
  showFreeSpace();
}

// Unlike failRow, it leaves the row waiting and not failed. The row must be reset before endRun,
// which sets m_nCurRow to -1. Between two files there is no session, and only the queue is ended.
void Widget_Playback_DownloadRecord_File::stopDownload() {
  if (m_session) {
    // The file being written goes back to waiting; what was written of it
    // is no finished file.
    closeSession();
    if (!m_strCurFileName.isEmpty()) QFile::remove(m_strCurFileName);
    m_pModel->updateDownloadState(m_nCurRow, 0, QVPBDownloadFileModel::Waiting);
  }
  endRun();
}

// The button for this is disabled during a run, so the user cannot change the folder while files
// are being written.
void Widget_Playback_DownloadRecord_File::selectCustomDirectory() {
  if (!DownloadFolder::pick(m_strDownloadPath)) return;
  ui->m_pLineEditDownload->setText(m_strDownloadPath);
  showFreeSpace();
}
