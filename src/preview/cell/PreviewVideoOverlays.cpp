// The live cell's overlays, digital zoom, display ratio, colour values and
// picture dialogs. The draw callback reads only the cell's PreviewOverlay,
// whose state the main thread keeps up to date under its lock.
#include <QCursor>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QDebug>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVPreviewDialogsApi.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "preview/cell/PreviewOverlay.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/VideoScreen.h"
#include "settings/QVAppSettings.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"

using previewoverlay::OverlayState;

namespace {
constexpr int kSnapshotMs = 500;      // the record state follows device reports
constexpr int kTextOtherVendorFisheye = 1147;

bool statusMarksEdition() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::bivorEdition);
}

// The hot spot is the picture's centre, so a 32 by 32 picture points at (16, 16); a picture that
// fails to load gives the cross cursor.
QCursor zoomCursor() {
  const QPixmap picture(pngResUrl(QStringLiteral("preview/zoom_mouse_icon")));
  return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, picture.width() / 2, picture.height() / 2);
}

// One override cursor at a time: the newest replaces the one before.
void setOverrideCursor(const QCursor& cursor) {
  // setOverrideCursor pushes onto a stack that needs one restore for each push, so an existing
  // entry is changed in place.
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(cursor);
  else
    QGuiApplication::setOverrideCursor(cursor);
}

qv_rect wholePicture() { return qv_rect{0.0f, 0.0f, 1.0f, 1.0f}; }
}  // namespace

// Must run before any other overlay method, and before the first resize event, because they use
// m_overlay without a null check. The timer is only prepared here; overlayOnStart starts it.
void PreviewVideo::overlayInit() {
  m_overlay = std::make_unique<PreviewOverlay>();
  m_pOverlayTimer = new QTimer(this);
  m_pOverlayTimer->setInterval(kSnapshotMs);
  connect(m_pOverlayTimer, &QTimer::timeout, this, &PreviewVideo::refreshOverlaySnapshot);
  // Mouse events of the picture widget go there and not to this cell, so the filter is how zoom
  // drags reach zoomMouse.
  m_pVideoScreen->installEventFilter(this);
  const QSize size = this->size();
  // Seeds the size, so the overlay state has one even before a resize event arrives.
  m_overlay->change([size](OverlayState& s) {
    s.width = size.width();
    s.height = size.height();
    s.statusMarksEdition = statusMarksEdition();
  });
}

void PreviewVideo::drawCallback(void* /*view*/, void* user) {
  // user: the device object's session context, whose user pointer is the
  // cell. The context lives until the session's player has stopped, the
  // overlay as long as the cell, and the cell stops its session before it
  // is freed.
  const auto* context = static_cast<const _Session_Context_*>(user);
  if (!context || !context->user) return;
  static_cast<PreviewVideo*>(context->user)->m_overlay->draw();
}

void PreviewVideo::overlayOnBind() {
  // The unique connection keeps a repeated bind from delivering each disk status twice;
  // overlayOnUnbind removes it.
  if (m_pDevice && m_pDevice->m_paramWrap)
    connect(m_pDevice->m_paramWrap, &QVDevParamWrap::hddAlaramSig, this, &PreviewVideo::drawHddAlarmPic,
            Qt::UniqueConnection);
  refreshOverlaySnapshot();
}

// Clears what belonged to the previous run, then copies the current values. The rest needs a
// session, so without one no pictures are uploaded and the timer stays off.
void PreviewVideo::overlayOnStart() {
  m_overlay->change([](OverlayState& s) {
    s.alarmShown = false;
    s.alarmPicture = -1;
    s.firstPicture = false;
    s.zoomOn = false;
    s.zoomDrawing = QRect();
    s.statusMarksEdition = statusMarksEdition();
  });
  refreshOverlaySnapshot();
  if (!m_session || !m_pDev) return;
  m_overlay->attach(m_session.view());
  // Pictures are uploaded through this session's handle, and overlayOnStop deletes the standard
  // ones through the same handle, so that must happen while the session still exists.
  if (!m_overlay->hasStandardPictures())
    m_overlay->setStandardPictures(m_pDev->uploadPictureFromMemory(m_session.get(), Model_ServiceLocator::getPicList()));
  if (!m_overlay->hasSecondPictures() && statusMarksEdition())
    m_overlay->setSecondPictures(
        m_pDev->uploadPictureFromMemory(m_session.get(), Model_ServiceLocator::getBivorPicList()));
  // Shows an alarm that was already active before the start. It comes after the upload because
  // updatePreviewPic accepts a picture index only below standardCount.
  if (m_pChannel && !m_pChannel->m_alarms.isEmpty()) updatePreviewPic(m_pChannel->m_alarms.last(), 1);
  m_pOverlayTimer->start();
}

void PreviewVideo::overlayOnStop() {
  // Zoom goes off while the session still exists: Zoom returns at once without a session, and
  // m_bZoom would then stay set into the next run.
  if (m_bZoom) Zoom();
  m_pOverlayTimer->stop();
  // Detached first: from here on no picture is drawn with this session.
  const PreviewOverlay::Pictures pictures = m_overlay->detach();
  if (m_session && m_pDev) {
    for (void* picture : pictures.standard)
      if (picture) m_pDev->deletePicture(m_session.get(), picture);
  }
}

// Needs m_pDevice to be still the bound device. The null signal and slot drop every connection
// from its parameter object to this cell, so a device that is no longer shown cannot change the
// disk mark.
void PreviewVideo::overlayOnUnbind() {
  if (m_pDevice && m_pDevice->m_paramWrap) disconnect(m_pDevice->m_paramWrap, nullptr, this, nullptr);
  m_overlay->change([](OverlayState& s) {
    s.channelBound = false;
    s.alarmShown = false;
    s.recordState = 0;
  });
}

void PreviewVideo::overlayOnFirstPicture() {
  m_overlay->change([](OverlayState& s) { s.firstPicture = true; });
}

// Runs on bind, on start and at each timer tick, so a changed record state reaches the overlay
// within about half a second while the cell plays. With no channel bound, the record state is 0
// and the three flags are false.
void PreviewVideo::refreshOverlaySnapshot() {
  const bool bound = m_pChannel != nullptr;
  const int recordState = bound ? m_pChannel->m_recordState : 0;
  bool motion = false, io = false, pir = false;
  if (bound && m_pDevice && m_pDevice->m_paramWrap) {
    motion = m_pDevice->m_paramWrap->getRecFlag(m_nChNo, 191);
    io = m_pDevice->m_paramWrap->getRecFlag(m_nChNo, 192);
    pir = m_pDevice->m_paramWrap->getRecFlag(m_nChNo, 187);
  }
  const int hdd = m_nHddStatus;
  // The values are gathered into locals first, so only plain copies are made while the overlay
  // state is being changed.
  m_overlay->change([=](OverlayState& s) {
    s.channelBound = bound;
    s.recordState = recordState;
    s.motionFlag = motion;
    s.ioFlag = io;
    s.pirFlag = pir;
    s.hddStatus = hdd;
  });
}

// Keeps the set of active alarm types: 1 adds the type, 0 removes it, and other values leave the
// set alone. The mark goes away only when the set is empty, so with two types active, ending one
// keeps it shown.
void PreviewVideo::updatePreviewPic(int type, int on) {
  if (!previewoverlay::isMarkAlarmType(type) || !m_session) return;
  if (on == 1) {
    m_alarmTypes.insert(type, qint64(m_nChNo));  // the same type may come again
  } else if (on == 0) {
    m_alarmTypes.remove(type);
  }
  const bool none = m_alarmTypes.isEmpty();
  const int picture = previewoverlay::alarmPictureIndex(type);
  m_overlay->change([&](OverlayState& s) {
    if (none) {
      s.alarmShown = false;
    } else if (on == 1) {
      s.alarmShown = true;
      // An index outside the uploaded pictures leaves the former one in place, which is -1 after a
      // start.
      if (picture >= 0 && picture < s.standardCount) s.alarmPicture = picture;
    }
    // Copied inside the change, so the cell's own flag matches the state just written.
    m_bAlarmShown = s.alarmShown;
  });
}

void PreviewVideo::drawHddAlarmPic(int status) {
  if (m_nChNo != 0) return;  // the disk mark shows on the device's first channel only
  m_nHddStatus = status;
  m_overlay->change([status](OverlayState& s) { s.hddStatus = status; });
}

void PreviewVideo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize size = this->size();
  // The draw callback reads only the overlay state, so each new size has to be copied there.
  m_overlay->change([size](OverlayState& s) {
    s.width = size.width();
    s.height = size.height();
  });
}

// Toggles zoom mode. Switching it on leaves the view as it is until a drag is released; switching
// it off restores the whole picture. Without a session the mode does not change.
void PreviewVideo::Zoom() {
  if (!m_session) return;
  if (m_bZoom) {
    m_zoomApplied = QRect();
    const qv_rect whole = wholePicture();
    if (m_pDev) m_pDev->setViewArea(m_session.get(), &whole);
    m_pVideoScreen->unsetCursor();
    m_bZoom = false;
    m_bZoomDrag = false;
  } else {
    // With native rendering on, the screen widget's paintEvent returns at once, so the update
    // calls made during a drag do not paint the background over the picture.
    m_pVideoScreen->setNativeRendering(true);
    m_pVideoScreen->setCursor(zoomCursor());
    m_bZoom = true;
    m_zoomApplied = QRect();
  }
  const bool on = m_bZoom;
  m_overlay->change([on](OverlayState& s) {
    s.zoomOn = on;
    s.zoomDrawing = QRect();
  });
}

bool PreviewVideo::eventFilter(QObject* watched, QEvent* event) {
  // A true result swallows the event. zoomMouse gives true only for the release that ends a click,
  // so presses, moves and the release after a drag still reach the widget.
  if (watched == m_pVideoScreen && m_bZoom && zoomMouse(event)) return true;
  return QWidget::eventFilter(watched, event);
}

// A press stores the start point, moves keep the drawn rectangle in the overlay state, and the
// release turns that rectangle into the view area.
bool PreviewVideo::zoomMouse(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  // The cast is valid because the check above lets through just the three mouse event types.
  const QPoint position = static_cast<QMouseEvent*>(event)->localPos().toPoint();
  if (type == QEvent::MouseButtonPress) {
    m_bZoomDrag = true;
    m_zoomPress = m_zoomCurrent = position;
    return false;
  }
  if (type == QEvent::MouseMove) {
    // Moves with no press since zoom went on or since the last release draw nothing.
    if (!m_bZoomDrag) return false;
    const QRect drawing = previewoverlay::zoomDragRect(m_zoomPress, position);
    if (drawing.isNull()) return false;  // too short a drag in one direction
    // Set only for an accepted drag. A press and release with too short a movement between them
    // leaves it equal to the press point, and the release counts as a click.
    m_zoomCurrent = position;
    m_overlay->change([drawing](OverlayState& s) { s.zoomDrawing = drawing; });
    m_pVideoScreen->update();
    return false;
  }
  // Release.
  const int w = m_pVideoScreen->width(), h = m_pVideoScreen->height();
  if (m_zoomCurrent == m_zoomPress) {
    // A click: back to the whole picture.
    m_zoomApplied = QRect();
    m_bZoomDrag = false;
    m_overlay->change([](OverlayState& s) { s.zoomDrawing = QRect(); });
    const qv_rect whole = wholePicture();
    if (m_pDev && m_session) m_pDev->setViewArea(m_session.get(), &whole);
    return true;
  }
  // Uses the rectangle last drawn, not the release position, so the applied area is the one the
  // operator saw. It must be read before the state is cleared below.
  const QRect drawing = m_overlay->state().zoomDrawing.normalized();
  m_zoomApplied = drawing;
  if (!drawing.isNull() && m_pDev && m_session) {
    // The view area is given in fractions, with 0 to 1 spanning the whole picture, so the pixels
    // are converted with the widget's size at the moment of release.
    const qv_rect area = previewoverlay::fractionRect(drawing, w, h);
    m_pDev->setViewArea(m_session.get(), &area);
  }
  m_overlay->change([](OverlayState& s) { s.zoomDrawing = QRect(); });
  m_bZoomDrag = false;
  m_pVideoScreen->update();
  return false;
}

void PreviewVideo::enterEvent(QEvent* event) {
  // An application override cursor wins over the cursor set on the screen widget, so the zoom
  // cursor has to be chosen again here on each entry.
  setOverrideCursor(m_bZoom ? zoomCursor() : QCursor(Qt::ArrowCursor));
  QWidget::enterEvent(event);
}

void PreviewVideo::leaveEvent(QEvent* event) {
  setOverrideCursor(QCursor(Qt::ArrowCursor));
  QWidget::leaveEvent(event);
}

void PreviewVideo::swtichDisplayScale(int kind) {
  if (!m_session || !m_pDev) return;
  // The compact text is a temporary that lives until the end of this statement, so its pointer
  // must not be kept in a variable for later use.
  m_pDev->switchDispalyScale(m_session.get(), devrequest::displayProportion(kind).compact().constData());
}

void PreviewVideo::queryRgbInfo() {
  // Through the device command executor: the answer comes as event 1027.
  if (!m_pDev) return;
  m_pDev->queryParam(QString::fromUtf8(devrequest::paramQuery(kRgbMessage, m_nChNo).compact()), kRgbMessage, this);
}

void PreviewVideo::rgbInfoAnswered(int result, const char* reply) {
  // Resets to the defaults first, so a failed or invalid answer does not leave the values of an
  // earlier one.
  m_rgb = RgbValues();
  if (result < 0 || reply == nullptr) {
    qDebug() << "Query RGB Param failed!";
    return;
  }
  const devreply::ColourBlock block = devreply::colourBlock(QByteArray(reply));
  if (!block.valid) return;
  // The casts keep the low eight bits, so 300 would become 44.
  m_rgb.colour = static_cast<unsigned char>(block.chroma);
  m_rgb.brightness = static_cast<unsigned char>(block.brightness);
  m_rgb.contrast = static_cast<unsigned char>(block.contrast);
  m_rgb.saturation = static_cast<unsigned char>(block.saturation);
  // The masks bound the small fields: 0 to 15 here, 0 or 1 for showDefault, and 0 to 3 for
  // colourMode, where 6 would become 2.
  m_rgb.displayRule = static_cast<unsigned char>(block.displayRule & 0xF);
  m_rgb.showDefault = static_cast<unsigned char>(block.showDefault & 0x1);
  m_rgb.sharpness = static_cast<unsigned char>(block.sharpness);
  m_rgb.colourMode = static_cast<unsigned char>(block.colourMode & 0x3);
  m_rgb.gamma = static_cast<unsigned char>(block.gamma);
}

void PreviewVideo::getRgbInfo(unsigned char& colour, unsigned char& brightness, unsigned char& contrast,
                              unsigned char& saturation, unsigned char& sharpness, unsigned char& colourMode) {
  // The answer comes later as an event, so the values handed out below are the ones already held,
  // not the result of this query.
  queryRgbInfo();
  colour = m_rgb.colour;
  brightness = m_rgb.brightness;
  contrast = m_rgb.contrast;
  saturation = m_rgb.saturation;
  sharpness = m_rgb.sharpness;
  colourMode = m_rgb.colourMode;
}

void PreviewVideo::setRgbInfo(unsigned char, unsigned char, unsigned char, unsigned char, unsigned char, bool) {
  // Applying colour values is not a command of the cell: the colour panel
  // sends them through the device's parameters.
}

void PreviewVideo::openFisheye() {
  if (!m_pChannel) return;
  // Channels of another factory type get only the notice, and the cell plays on undisturbed.
  if (Model_ServiceLocator::getChFactoryType(m_pChannel) != 0) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextOtherVendorFisheye));
    return;
  }
  QVPreviewDialogsApi* dialogs = Model_ServiceLocator::service<QVPreviewDialogsApi>();
  // Read before stopVideo, so that restoring the sound does not depend on what the stop leaves
  // behind.
  const bool soundWanted = isSoundWanted();
  m_pChannel->m_streamType = 0;  // the fisheye window takes the main stream
  qvChannelData* channel = m_pChannel;
  // The cell's own playback ends before the dialog runs and starts again after it returns, also
  // when there is no dialog service.
  stopVideo(true);
  if (dialogs) dialogs->runFisheye(channel, m_fisheyeButtons);
  startPreview();
  if (soundWanted) openSound();
}

void PreviewVideo::openLightAndRGBSetting() {
  if (!m_pChannel) return;
  QVPreviewDialogsApi* dialogs = Model_ServiceLocator::service<QVPreviewDialogsApi>();
  const bool soundWanted = isSoundWanted();
  // Device and channel are taken before the stop, so the dialog gets the ones the cell was
  // showing. The device can be null here.
  devBase* device = m_pDev.data();
  qvChannelData* channel = m_pChannel;
  stopVideo(true);
  if (dialogs) dialogs->runPictureSettings(device, channel);
  startPreview();
  if (soundWanted) openSound();
}
