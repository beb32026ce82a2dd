/*
 * Plays one channel in a small frame and runs snapshot, recording and digital zoom on that
 * picture. setChannel ends the old session, stores the channel and calls startPreview; m_session
 * then supplies the device object and handle that capture, record and applyZoomArea work with.
 * stopSession is the common way down: it ends recording and zoom while the session still exists,
 * then closes it. Mouse events of the surface arrive through eventFilter and move the zoomed area,
 * while enter and leave events show and hide the control bar.
 */
#include "liveparts/QVPreviewVideoForEmap.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/files/FileSearch.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "liveparts/QVVideoControlBar.h"
#include "widgets/video/VideoZoom.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/DevRequests.h"

namespace {

constexpr int kTextCaptureRefused = 855;
constexpr int kTextRecordRefused = 264;
constexpr int kBarHeight = 30;
constexpr int kTitleHeight = 25;

void liveViewNotice(const QString& text) {
  QVNotice::show(QVNoticeType::Success, text);
}

}  // namespace

QVPreviewVideoForEmap::QVPreviewVideoForEmap(qvChannelData* channel, QWidget* parent, bool fixedSize, bool gridMode)
    : QFrame(parent), m_gridMode(gridMode), m_fixedSize(fixedSize) {
  // fixedSize is tested first and wins over gridMode; a grid view without it gets no fixed size
  // here.
  if (fixedSize)
    setFixedSize(352, 288);
  else if (!gridMode)
    setFixedSize(400, 300);
  m_surface = new Widget_Video(this);
  m_surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_surface->installEventFilter(this);
  m_titleLabel = new QLabel(this);
  m_titleLabel->setObjectName(QStringLiteral("alarmVideoLab"));
  m_titleLabel->setAlignment(Qt::AlignCenter);
  m_titleLabel->setVisible(gridMode);
  m_titleLabel->setStyleSheet(QStringLiteral(
      "QLabel#alarmVideoLab{background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop:0 rgb(60,60,60),"
      "stop:1.0 rgb(30,30,30));color:rgb(255,255,255);}"));
  m_controlBar = new QVVideoControlBar(this, this);
  if (!gridMode) {
    m_controlBar->setFixedHeight(kBarHeight);
    // Only a starting width: resizeEvent sets it again from the frame's width.
    if (!fixedSize) m_controlBar->setFixedWidth(400);
  }
  auto* column = new QVBoxLayout(this);
  const int margin = gridMode ? 0 : 3;
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(0);
  column->addWidget(m_titleLabel);
  column->addWidget(m_surface);
  // The bar is in no layout, so it must be raised above the surface here and placed by
  // resizeEvent.
  m_controlBar->raise();
  m_controlBar->hide();
  // Comes last because it uses the surface, the title label and the bar created above.
  setChannel(channel);
}

QVPreviewVideoForEmap::~QVPreviewVideoForEmap() {
  if (m_stopped) return;
  // The guarded pointer reads null after stopPreview or once the channel is deleted, so the log
  // entry is made only for a channel still held.
  if (qvChannelData* shown = m_channel.data()) {
    stopSession();
    if (QVLogApi* log = Model_ServiceLocator::service<QVLogApi>()) log->StopNetworkPreviewOperation(shown);
  }
  m_stopped = true;
}

void QVPreviewVideoForEmap::setChannel(qvChannelData* channel) {
  if (!channel) {
    stopSession();
    m_channel = nullptr;
    return;
  }
  // Setting the channel already shown changes nothing, so its picture, recording and zoom go on.
  if (channel == m_channel) return;
  // The old session must end first: startPreview returns without doing anything while m_session is
  // set.
  stopSession();
  m_channel = channel;
  m_titleLabel->setText(channel->itemName());
  m_controlBar->updateButtonStatus();
  startPreview();
}

void QVPreviewVideoForEmap::startPreview() {
  qvChannelData* channel = m_channel.data();
  DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
  if (!device || !device->m_dev || m_session) return;
  const bool autoConnect = device->m_paramWrap && device->m_paramWrap->isSupportAutoConnect(channel->m_no);
  // Small views always play the sub stream.
  channel->m_streamType = 1;
  const QByteArray json = devrequest::livePreview(qint64(channel->m_no), 1, autoConnect).compact();
  _Stream_Params_ params;
  params.receiver = this;
  params.user = this;
  // params only points into json, so json has to stay a named variable that outlives the
  // startPreview call below.
  params.json = json.constData();
  params.wnd = reinterpret_cast<void*>(m_surface->winId());
  m_surface->setRender(true);
  m_session = DevSessionHandle::startPreview(device->m_dev, params);
  // Rendering was switched on ahead of the request, so a refused one has to switch it off again.
  if (!m_session) m_surface->setRender(false);
}

// record and zoom are toggles, called here only when on, so each switches off. Both need the
// session's device object and so must run before m_session.stop().
void QVPreviewVideoForEmap::stopSession() {
  if (m_recording) record();
  if (m_zoom) zoom();
  m_surface->setRender(false);
  m_session.stop();
}

void QVPreviewVideoForEmap::stopPreview() {
  if (!m_channel) return;
  stopSession();
  m_titleLabel->clear();
  setToolTip(QString());
  m_channel = nullptr;
  m_controlBar->hide();
}

void QVPreviewVideoForEmap::closeChannel(qvChannelData* channel) {
  if (!channel || channel != m_channel) return;
  stopPreview();
  m_titleLabel->hide();
}

bool QVPreviewVideoForEmap::capture() {
  devBase* dev = m_session.device();
  if (!m_channel || !dev) return false;
  const QString picture = FileSearch::getCaptureFileName(QDateTime::currentDateTime(), m_channel.data(),
                                                         FileSearch::FT_MainViewCapture, false, false);
  if (picture.isEmpty()) return false;  // no folder: the naming told the operator
  if (dev->capturePictureByLocal(m_session.get(), devrequest::snapshot(picture).compact().constData()) < 0) {
    // The name was free before: whatever is there now is this failed attempt.
    QFile::remove(picture);
    liveViewNotice(coreText(kTextCaptureRefused));
    return false;
  }
  QVNotice::showFile(QVSavedFile::Picture, picture);
  return true;
}

// A toggle whose result tells whether this step worked: true after a good start and also after a
// good stop. The m_recording flag decides which of the two is done.
bool QVPreviewVideoForEmap::record() {
  devBase* dev = m_session.device();
  if (!dev) {
    // With no device object there is nothing to stop; clearing the flag lets the next call with a
    // session begin a new recording.
    m_recording = false;
    return false;
  }
  if (m_recording) {
    const int result = dev->stopRecord(m_session.get());
    // Cleared whatever the device answered, so after a failed stop the view counts as not
    // recording; the notice gets the outcome instead.
    m_recording = false;
    // m_recordFile still holds the name chosen at the start, since only a new start replaces it.
    QVNotice::showFile(QVSavedFile::Record, m_recordFile, result >= 0);
    return result >= 0;
  }
  if (!m_channel) return false;
  m_recordFile = FileSearch::getRecordFileName(QDateTime::currentDateTime(), m_channel.data(),
                                               FileSearch::FT_MainViewRecord, false);
  if (m_recordFile.isEmpty()) return false;
  const QByteArray json = devrequest::localRecord(m_recordFile, FileSearch::getRecordSnapName(m_recordFile, false),
                                                  Model_ServiceLocator::getVideoMaxSize())
                              .compact();
  if (dev->startRecord(m_session.get(), json.constData()) < 0) {
    liveViewNotice(coreText(kTextRecordRefused));
    return false;
  }
  m_recording = true;
  return true;
}

// Switching on and switching off both drop the old area and any half-drawn band, then send the
// view area that results from an empty one.
void QVPreviewVideoForEmap::zoom() {
  m_zoom = !m_zoom;
  m_zoomArea = QRect();
  m_zoomBand = QRect();
  applyZoomArea();
}

void QVPreviewVideoForEmap::applyZoomArea() {
  devBase* dev = m_session.device();
  if (!dev) return;
  const qv_rect area = videozoom::viewRect(m_zoomArea, m_surface->size());
  dev->setViewArea(m_session.get(), &area);
}

bool QVPreviewVideoForEmap::eventFilter(QObject* watched, QEvent* event) {
  // Mouse events reach the zoom code only from the surface and only while zoom is on. They are
  // never swallowed, as every path ends in the base filter.
  if (watched != m_surface || !m_zoom) return QFrame::eventFilter(watched, event);
  // While zooming, a band dragged over the picture shows that part of it.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) m_zoomPress = videozoom::eventPoint(mouse->localPos());
      // Dropping the old band means that a press and release without a move leaves the zoomed area
      // as it was.
      m_zoomBand = QRect();
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->buttons() & Qt::LeftButton)
        m_zoomBand = videozoom::band(m_zoomPress, videozoom::eventPoint(mouse->localPos()));
      break;
    }
    case QEvent::MouseButtonRelease:
      if (!m_zoomBand.isNull()) {
        // The current area goes in as well, because the band was drawn over a picture that may
        // already show only a part.
        m_zoomArea = videozoom::nextArea(m_zoomBand, m_zoomArea, m_surface->size());
        m_zoomBand = QRect();
        applyZoomArea();
      }
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

void QVPreviewVideoForEmap::enterEvent(QEvent* event) {
  // A free view shows no bar, as there is no channel for its buttons to act on.
  if (m_channel) m_controlBar->show();
  event->ignore();
}

void QVPreviewVideoForEmap::leaveEvent(QEvent* event) {
  if (m_channel) m_controlBar->hide();
  event->ignore();
}

void QVPreviewVideoForEmap::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // In a 352 x 288 view the bar sits at (1, 256) and is 349 wide; at its height of 30 it ends 2
  // pixels above the bottom edge.
  m_controlBar->move(1, height() - 32);
  // qMax keeps the width from going negative when the frame is narrower than 3 pixels.
  m_controlBar->setFixedWidth(qMax(0, width() - 3));
  m_titleLabel->setFixedSize(qMax(0, width() - 3), kTitleHeight);
}
