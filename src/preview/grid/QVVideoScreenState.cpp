// The grid's state for the window-state file and its restore on a 600 ms
// timer, the face-alarm panel at its right edge, and the confirmation when
// its full-screen window is closed.
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDebug>
#include <QMouseEvent>
#include <QTimer>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVFaceAlarmPanelApi.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/FaceStrip.h"
#include "preview/grid/GridRestorePlan.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {
constexpr int kTextCloseQuestion = 206;
constexpr int kTextCloseTitle = 108;

// Without a settings object the restore is on, whereas faceFeatureOn below treats the same case as
// off.
bool restoreWanted() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return !settings || settings->liveViewStatus.value();
}

bool faceFeatureOn() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::faceFeaturesEdition) && DeviceIteminfo::b_supportFaceAlarm;
}
}  // namespace

// Writes one record for each occupied cell, on whatever page: channels in cells 0 and 3 give
// records with videoIndex 0 and 3. Records are appended, so the caller passes a status whose
// streams are empty.
void QVVideoScreen::getLastStatus(MainViewStatus& status) {
  status.isScreenEnlarge = maximised() ? 1 : 0;
  status.screenBeginIndex = m_nPageStart;
  for (int i = 0; i < m_videos.size(); ++i) {
    PreviewVideoFrame* frame = m_videos.at(i);
    qvChannelData* ch = frame->channel();
    if (!ch) continue;
    StreamStatus record;
    record.groupChannelID = qint64(ch->m_ID);
    record.videoIndex = i;
    record.isCurSelected = frame == m_pSelected ? 1 : 0;
    const PreviewVideo* live = PreviewMap::getPreviewVideo(ch);
    record.isSoundOn = live && live->isSoundWanted() ? 1 : 0;
    status.streams.append(record);
  }
}

// Opens nothing itself: it keeps a copy of the status and leaves the work to doRestorePreview,
// first called after 600 ms and then repeatedly until the restore is finished. A second call
// replaces the copy and restarts the interval.
void QVVideoScreen::restoreLayoutStatus(MainViewStatus& status) {
  if (!restoreWanted()) return;
  m_savedStatus = status;
  // Made once, so that a later restore does not connect the slot a second time.
  if (!m_pRestoreTimer) {
    m_pRestoreTimer = new QTimer(this);
    connect(m_pRestoreTimer, &QTimer::timeout, this, &QVVideoScreen::doRestorePreview);
  }
  m_pRestoreTimer->start(kRestoreIntervalMs);
}

void QVVideoScreen::doRestorePreview() {
  // Until the grid is visible and has a layout, a tick does nothing and the timer keeps running.
  if (!isVisible() || !m_pShownLayout) return;
  QList<int> results;
  // All records are tried on each tick and every result is kept, because restoreFinished decides
  // on the whole list.
  for (StreamStatus& record : m_savedStatus.streams) results.append(restoreChannelStatus(record));
  // Comes after the records, which may have added cells that the page needs.
  m_nPageStart = clampRestorePageStart(m_savedStatus.screenBeginIndex, shownCount());
  restoreLayout(m_nPageStart);
  if (m_savedStatus.isScreenEnlarge != 0 && m_videos.value(m_nPageStart)) {
    setSelectedVideo(m_videos.at(m_nPageStart));
    maxmizeOrRestoreVideo(false);
  }
  // The selected cell may lie outside the restored page; the selection then moves to the first
  // cell.
  if (!m_videos.isEmpty() && m_pSelected && m_pSelected->isHidden()) setSelectedVideo(m_videos.first());
  if (restoreFinished(results)) {
    stopRestoreTimer();
    m_savedStatus.streams.clear();
  }
}

// An unknown channel or one without a device gives RestoreImpossible; the other outcomes come from
// restoreRecordResult and depend on preview status and right.
int QVVideoScreen::restoreChannelStatus(StreamStatus& record) {
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  qvChannelData* ch = tree ? tree->getChForID(quint64(record.groupChannelID)) : nullptr;
  if (!ch) {
    qDebug() << "QVVideoScreen:openChannelInVideo: ch == NULL";
    return RestoreImpossible;
  }
  if (!ch->getDevice()) return RestoreImpossible;
  // Clamped before the loop below creates cells up to it, so a wild saved index does not decide
  // how many widgets are made.
  const int index = clampRestoreIndex(record.videoIndex);
  while (m_videos.size() <= index) createVideo(false)->hide();
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  const bool permitted = rights && rights->isPermissionChannelLiveview(ch);
  const RestoreResult result = restoreRecordResult(true, true, ch->m_previewStatus, permitted);
  if (result != Restored) return result;
  PreviewVideoFrame* frame = m_videos.at(index);
  frame->setChannel(ch, true);
  // Both need the channel to be in the cell already. A flag of 0 does nothing: it neither mutes
  // the cell nor takes the selection away.
  if (record.isSoundOn != 0) frame->openOrCloseSound(true);
  if (record.isCurSelected != 0) setSelectedVideo(frame);
  return Restored;
}

// Does nothing without the panel service or when the panel exists already, so the other face
// methods must cope with a null m_pFaceReport.
void QVVideoScreen::createFaceReport() {
  QVFaceAlarmPanelApi* faces = Model_ServiceLocator::service<QVFaceAlarmPanelApi>();
  if (!faces || m_pFaceReport) return;
  m_pFaceReport = faces->createFaceAlarmReport(this);
  if (!m_pFaceReport) return;
  m_pFaceReport->hide();
  // The panel is known only as a QWidget, hence the connections by name; a changed signature shows
  // up at run time, not when compiling.
  connect(m_pFaceReport, SIGNAL(Adjustlayout(int)), this, SLOT(AdjustFaceLayout(int)));
  connect(m_pFaceReport, SIGNAL(HideFaceReport()), this, SLOT(HideFaceReport()));
}

bool QVVideoScreen::facePinned() const {
  const QVFaceAlarmPanelApi* faces = Model_ServiceLocator::service<QVFaceAlarmPanelApi>();
  return m_pFaceReport && faces && faces->isPinned(m_pFaceReport);
}

// Puts the panel against the right edge with one pixel free above and below: in a grid 600 high it
// starts at y = 1 and is 598 tall. raise() keeps it over the cells.
void QVVideoScreen::floatFacePanel() {
  if (!m_pFaceReport) return;
  m_pFaceReport->move(width() - kFacePanelWidth, 1);
  m_pFaceReport->setFixedSize(kFacePanelWidth, height() - 2);
  m_pFaceReport->raise();
  m_pFaceReport->activateWindow();
}

void QVVideoScreen::placeFacePanel(QBoxLayout* box) {
  if (!m_pFaceReport || !box) return;
  if (m_pFaceReport->isVisible() && facePinned()) {
    // Stretch 0 leaves the spare width to the cells.
    box->addWidget(m_pFaceReport, 0);
  } else {
    box->removeWidget(m_pFaceReport);
    floatFacePanel();
  }
}

void QVVideoScreen::AdjustFaceLayout(int Status) {
  auto* box = qobject_cast<QBoxLayout*>(layout());
  if (!m_pFaceReport || !box) return;
  if (Status != 0) {
    box->addWidget(m_pFaceReport, 0);
  } else {
    box->removeWidget(m_pFaceReport);
    floatFacePanel();
  }
  // invalidate drops the cached sizes and activate lays out at once, so updatePageInfo runs with
  // the new geometry in place.
  box->invalidate();
  box->activate();
  updatePageInfo();
}

void QVVideoScreen::ShowOrHideFaceWidget(bool show) {
  if (!m_pFaceReport) return;
  if (show) {
    // Placed before it is shown, so it does not appear at an old position first.
    floatFacePanel();
    m_pFaceReport->show();
  } else {
    m_pFaceReport->hide();
  }
}

void QVVideoScreen::HideFaceReport() {
  // The panel's request to hide counts only in full screen; in the normal window it stays.
  if (m_pFaceReport && m_bFullScreen) m_pFaceReport->hide();
}

void QVVideoScreen::resizeEvent(QResizeEvent* event) {
  // In full screen the panel is placed when mouseMoveEvent brings it up, not on resizing.
  if (!m_bFullScreen) floatFacePanel();
  QWidget::resizeEvent(event);
}

void QVVideoScreen::mouseMoveEvent(QMouseEvent* event) {
  // In full screen, moving the pointer into the strip brings up an unpinned panel; a pinned one is
  // left where it is.
  if (m_pFaceReport && m_bFullScreen && faceFeatureOn()) {
    const QPoint topLeft = parentWidget() ? mapToGlobal(pos()) : QPoint(0, 0);
    if (inFaceStrip(event->globalPos(), topLeft, size()) && !facePinned()) {
      floatFacePanel();
      m_pFaceReport->show();
    }
  }
  QWidget::mouseMoveEvent(event);
}

void QVVideoScreen::closeEvent(QCloseEvent* event) {
  Dialog_Base frame(new Widget_ConfirmBox(coreText(kTextCloseQuestion)), coreText(kTextCloseTitle), nullptr, true, 0);
  frame.activateWindow();
  // A result of 0 means confirmed; any other keeps the window open and every device logged in.
  if (frame.exec() != 0) {
    event->ignore();
    return;
  }
  if (QVSessionState::loginType() == 1) {
    if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) device->logout();
  } else if (QVDeviceListApi* list = Model_ServiceLocator::deviceListApi()) {
    // Logs out each device of the list; null entries are skipped.
    for (DeviceIteminfo* device : list->deviceMap()) {
      if (device) device->logout();
    }
  }
  event->accept();
  QWidget::closeEvent(event);
  // The window that held the grid is hidden while the grid is full screen:
  // the grid goes back into it, and the program closes as confirmed.
  QTimer::singleShot(0, this, [this] {
    // Runs from the event loop after the close event has been handled, and not at all if the grid
    // is destroyed first, since the grid is the timer's context object.
    if (m_bFullScreen) dofullOrRestoreScreen();
    if (QVMainWindowApi* main = Model_ServiceLocator::mainWnd()) main->closeConfirmed();
  });
}
