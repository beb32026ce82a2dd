// Clip recording, snapshot, digital zoom and fisheye mouse control of a
// playback window: operations on the picture of the open session rather
// than on its play position. The draw callback (Widget_Playback_VideoDraw.cpp)
// draws the rubber band from the copy that updateDrawState keeps, so every
// change of the zoom state here is followed by updateDrawState.
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "core/files/FileSearch.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "playback/records/RecordTimes.h"
#include "playback/window/Widget_Playback_Video.h"
#include "ui_Widget_Playback_Video.h"
#include "widgets/video/FisheyeMouse.h"
#include "widgets/video/VideoZoom.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevRequests.h"

namespace {

constexpr int kTextNoRight = 183;
constexpr int kTextClipRefused = 264;
constexpr int kTextClipStarted = 265;
constexpr int kTextClipStopFailed = 850;
constexpr int kTextSnapshotRefused = 851;
constexpr int kTextZoomNotPlaying = 852;

// Whether the current user holds the right on the channel; says so when not.
bool hasRight(bool (QVUserRightApi::*right)(qvChannelData*) const, qvChannelData* channel) {
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  if (rights && (rights->*right)(channel)) return true;
  QVNotice::show(QVNoticeType::Success, coreText(kTextNoRight));
  return false;
}

// One override cursor at a time: the newest replaces the one before.
void setOverrideCursor(const QCursor& cursor) {
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(cursor);
  else
    QGuiApplication::setOverrideCursor(cursor);
}

QCursor zoomCursor() {
  const QPixmap picture(pngResUrl(QStringLiteral("preview/zoom_mouse_icon")));
  return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, picture.width() / 2, picture.height() / 2);
}

// The play time shown in the title names clips and snapshots; before the
// clock's first tick the title holds no time and the wall clock stands in.
QDateTime shownPlayTime(const QString& text) {
  const QDateTime time = QDateTime::fromString(text, QLatin1String(kDeviceTimeFormat));
  return time.isValid() ? time : QDateTime::currentDateTime();
}

}  // namespace

void Widget_Playback_Video::record() {
  if (!m_channel || !m_bPlaying || !m_device || !m_session) return;
  if (m_bRecording) {
    const int result = m_device->stopRecord(m_session.get());
    m_bRecording = false;
    if (result < 0) {
      // What was written may still play: it is kept, and the operator told.
      qWarning() << "stop of the clip failed:" << result << "kept:" << m_clipRecordPath;
      QVNotice::show(QVNoticeType::Success, coreText(kTextClipStopFailed));
      QVNotice::showFile(QVSavedFile::Record, m_clipRecordPath, false);
    } else {
      QVNotice::showFile(QVSavedFile::Record, m_clipRecordPath);
    }
    emit updateVideoRecord(false);
    return;
  }
  // The bar and the menu offer the clip to every user: the right is
  // checked here. Ending a running clip needs none.
  if (!hasRight(&QVUserRightApi::isPermissionChannelRecord, m_channel)) {
    emit updateVideoRecord(false);
    return;
  }
  const QString recordPath = FileSearch::getRecordFileName(
      shownPlayTime(ui->datetime->text()), m_channel, FileSearch::FT_PlaybackRecord, false);
  if (recordPath.isEmpty()) {  // no folder: the naming told the operator
    emit updateVideoRecord(false);
    return;
  }
  const QByteArray request = devrequest::localRecord(recordPath, FileSearch::getRecordSnapName(recordPath, false),
                                                    Model_ServiceLocator::getVideoMaxSize())
                                .indented();
  m_clipPicturePath = FileSearch::getRecordSnapName(recordPath, false);
  m_clipRecordPath = recordPath;
  if (m_device->startRecord(m_session.get(), request.constData()) < 0) {
    m_bRecording = false;
    QVNotice::show(QVNoticeType::Success, coreText(kTextClipRefused));
  } else {
    m_bRecording = true;
    QVNotice::show(QVNoticeType::Success, coreText(kTextClipStarted));
  }
  emit updateVideoRecord(m_bRecording);
}

void Widget_Playback_Video::capture() {
  if (!m_channel || !m_bPlaying || !m_device || !m_session) return;
  if (!hasRight(&QVUserRightApi::isPermissionChannelCapture, m_channel)) return;
  const QString path = FileSearch::getCaptureFileName(
      shownPlayTime(ui->datetime->text()), m_channel, FileSearch::FT_PlaybackCapture, false, false);
  if (path.isEmpty()) return;  // no folder: the naming told the operator
  if (m_device->capturePictureByLocal(m_session.get(), devrequest::snapshot(path).indented().constData()) < 0) {
    // The name was free before: whatever is there now is this failed attempt.
    QFile::remove(path);
    QVNotice::show(QVNoticeType::Success, coreText(kTextSnapshotRefused));
    return;
  }
  QVNotice::showFile(QVSavedFile::Picture, path);
}

void Widget_Playback_Video::videoZoom() {
  if (!m_bPlaying) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextZoomNotPlaying));
    return;
  }
  if (m_bZoom) {
    m_bZoom = false;
    m_bPressed = false;
    resetZoomState();
    const qv_rect whole = videozoom::viewRect(QRect(), m_video->size());
    updateDrawState();
    if (m_device && m_session) m_device->setViewArea(m_session.get(), &whole);
    setArrowCursor();
    return;
  }
  m_bZoom = true;
  m_bFisheyeCtrl = false;
  updateDrawState();
  setOverrideCursor(zoomCursor());
}

void Widget_Playback_Video::zoomEvent(QEvent* event) {
  videozoom::ZoomState state{m_zoomDrawRect, m_zoomArea, m_mousePressPos, m_mouseLastPos, m_bPressed};
  bool send = false;
  qv_rect shown{};
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      videozoom::press(state, videozoom::eventPoint(static_cast<QMouseEvent*>(event)->localPos()));
      break;
    case QEvent::MouseMove:
      if (!videozoom::move(state, videozoom::eventPoint(static_cast<QMouseEvent*>(event)->localPos()))) return;
      break;
    case QEvent::MouseButtonRelease:
      shown = videozoom::release(state, m_video->size());
      send = true;
      break;
    default:
      return;
  }
  m_zoomDrawRect = state.band;
  m_zoomArea = state.area;
  m_mousePressPos = state.press;
  m_mouseLastPos = state.last;
  m_bPressed = state.pressed;
  updateDrawState();
  if (send && m_device && m_session) m_device->setViewArea(m_session.get(), &shown);
}

void Widget_Playback_Video::drawRectForZoom() {
  // The same drawing as the callback's, from the same copy, outside its lock.
  const DrawState state = drawState();
  if (!state.zoom || !state.session) return;
  const qv_color red{1.0f, 0.0f, 0.0f};
  const qv_rect rect = bandFraction(state.band, state.width, state.height);
  state.session.drawRect(red, &rect, 1);
}

void Widget_Playback_Video::openFisheyeMode() {
  m_bZoom = false;
  m_bFisheyeCtrl = true;
  updateDrawState();
}

void Widget_Playback_Video::fisheyeEvent(QEvent* event) {
  fisheyemouse::MousePoints points{m_mousePressPos, m_mouseLastPos};
  const QByteArray request = fisheyemouse::mouseRequest(event, points, m_video->size());
  m_mousePressPos = points.press;
  m_mouseLastPos = points.last;
  if (!request.isEmpty() && m_device && m_session) m_device->mouseCtrFisheye(m_session.get(), request.constData());
}

void Widget_Playback_Video::setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E mode) {
  if (m_bPlaying && m_device && m_session) m_device->setFisheyeMode(m_session.get(), mode);
}

void Widget_Playback_Video::resetZoomState() {
  m_zoomDrawRect = QRect();
  m_zoomArea = QRect();
  m_mousePressPos = QPoint();
  m_mouseLastPos = QPoint();
}
