/*
 * Runs a one-channel player whose buttons, mode panel and time line all act on one playback
 * window. A caller either hands over channel, segments and start information, or starts a search.
 * Search replies arrive in customEvent, which finds their number in m_contexts and adds files to
 * the time line; an empty reply leads to onSearchEnd, which starts playback if the row has files.
 * Play, sound and recording state live in the playback window, so the handlers call it and then
 * update the button pictures.
 */
#include "playback/fisheye/Widget_Playback_Fisheye.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPixmap>
#include <QTimer>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "playback/bar/PlaybackToolButtons.h"
#include "playback/fisheye/NearTimeSearch.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/window/Widget_Playback_Video.h"
#include "ui_Widget_Playback_Fisheye.h"
#include "widgets/SSToolButton.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devRecords.h"

namespace {

constexpr int kTextFast = 82;
constexpr int kTextFisheyeFace = 88;
constexpr int kTextDownload = 73;
constexpr int kTextNoRecord = 154;
constexpr int kTextLeaveFisheye = 222;
constexpr int kTextSingle = 247;
constexpr int kTextSlow = 249;
constexpr int kTextStop = 269;
constexpr int kSpeedNormal = 5;
constexpr int kSpeedSingle = 10;

const char kFisheyePicture[] = ":/png/res/darkgreen/png/fisheye/Fisheye.png";

void skinTip(SSToolButton* button, const char* picture, const QString& tip) {
  skin(button, picture);
  button->setToolTip(tip);
}

// One override cursor at a time: the newest replaces the one before.
void overrideCursor(const QCursor& cursor) {
  // Qt keeps override cursors on a stack, and each one set needs its own restore. Changing the
  // existing one keeps the stack at one entry however often the mouse enters and leaves.
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(cursor);
  else
    QGuiApplication::setOverrideCursor(cursor);
}

// Codes 1 to 4 go from slower_16 to slower_2 and codes 6 to 9 from faster_2 to faster_16. Code 5,
// like an unlisted code, gets the normal picture.
const char* speedPicture(uint code) {
  switch (code) {
    case 1: return "playback/slower_16";
    case 2: return "playback/slower_8";
    case 3: return "playback/slower_4";
    case 4: return "playback/slower_2";
    case 6: return "playback/faster_2";
    case 7: return "playback/faster_4";
    case 8: return "playback/faster_8";
    case 9: return "playback/faster_16";
    case kSpeedSingle: return "playback/Single";
    default: return "playback/faster_nor";
  }
}

}  // namespace

Widget_Playback_Fisheye::Widget_Playback_Fisheye(QWidget* parent, qint64 mode)
    : Widget_DialogBase(parent), ui(new Ui::Widget_Playback_Fisheye), m_mode(mode) {
  // The form comes first: the layout that takes the playback window and the controls used in
  // initByMode are made by it.
  ui->setupUi(this);
  // The playback window belongs to no page: it is never a page's selected
  // window.
  m_video = new Widget_Playback_Video(this, nullptr);
  m_video->setObjectName(QStringLiteral("videoWidget"));
  m_video->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  m_video->setFrameShape(QFrame::StyledPanel);
  m_video->setFrameShadow(QFrame::Raised);
  ui->horizontalLayout->addWidget(m_video, 4);
  m_searchTimer = new QTimer(this);
  m_searchTimer->setInterval(kSearchTimeoutMs);
  // The mode is applied before the connections exist, so signals raised by this setup reach no
  // handler of this window.
  initByMode();
  createConnections();
}

Widget_Playback_Fisheye::~Widget_Playback_Fisheye() {
  // The playback window is a child and still exists here, since QObject deletes children after
  // this body. It is stopped while the form is alive because initByMode gave it the form's time
  // line.
  m_video->stop();
  m_search = DevSessionHandle();
  m_contexts.clear();
  delete ui;
}

Widget_Playback_Video* Widget_Playback_Fisheye::videoWidget() const { return m_video; }
Widget_Playback_TimeCtrl* Widget_Playback_Fisheye::timeLine() const { return ui->timeCtrl; }
QVFisheyeModeWidget* Widget_Playback_Fisheye::modePanel() const { return ui->fisheyeWidget; }
// Searches all descendants by object name and gives null when no widget has that name.
QWidget* Widget_Playback_Fisheye::control(const char* name) const {
  return findChild<QWidget*>(QLatin1String(name));
}

void Widget_Playback_Fisheye::initByMode() {
  if (m_mode == 1) {
    m_video->hideTitleBar();
    ui->timeCtrl->SetFaceModeState(true);
    ui->fisheyeBtn->setToolTip(coreText(kTextFisheyeFace));
  } else {
    for (QWidget* w : {static_cast<QWidget*>(ui->zoomBtn), static_cast<QWidget*>(ui->recordBtn),
                       static_cast<QWidget*>(ui->captureBtn), static_cast<QWidget*>(ui->downloadBtn),
                       static_cast<QWidget*>(ui->clipVideoBtn)})
      w->hide();
    m_video->openFisheyeMode();
    ui->fisheyeBtn->setToolTip(coreText(kTextLeaveFisheye));
  }
  // Lets eventFilter see the mouse enter and leave the picture, which selects the cursor.
  m_video->installEventFilter(this);
  m_video->setTimeControl(ui->timeCtrl);
  ui->timeCtrl->setSearchChlNum(1);
  skinButtons();
  // The play button also pauses and then shows the pause picture, so the separate button stays
  // hidden.
  ui->pauseBtn->hide();
  // The branch above hides these two only outside mode 1; from here on they are hidden in every
  // mode.
  ui->downloadBtn->hide();
  ui->clipVideoBtn->hide();
  if (m_mode == 0) ui->m_pBtnPlayControl->hide();
  m_fisheyeMode = 0;
}

void Widget_Playback_Fisheye::skinButtons() {
  skinTip(ui->playBtn, "playback/Play", coreText(kTextPlay));
  skinTip(ui->soundBtn, "playback/Mute", coreText(kTextSound));
  skinTip(ui->stopBtn, "playback/Stop", coreText(kTextStop));
  skinTip(ui->pauseBtn, "playback/Pause", coreText(kTextPause));
  skinTip(ui->slowBtn, "playback/Backward", coreText(kTextSlow));
  skinTip(ui->fastBtn, "playback/Forward", coreText(kTextFast));
  skinTip(ui->captureBtn, "playback/Snap", coreText(kTextSnapshot));
  skinTip(ui->zoomBtn, "playback/Zoom", coreText(kTextZoom));
  skinTip(ui->single_stepBtn, "playback/Single", coreText(kTextSingle));
  skinTip(ui->recordBtn, "playback/Record", coreText(kTextRecord));
  skinTip(ui->clipVideoBtn, "playback/Cut", coreText(kTextClip));
  skinTip(ui->downloadBtn, "playback/Download", coreText(kTextDownload));
  // The same picture that speedPicture gives for kSpeedNormal, so the display starts at normal
  // speed.
  skin(ui->m_pBtnPlayControl, "playback/faster_nor", 0);
  ui->fisheyeBtn->setBorderImage(QLatin1String(kFisheyePicture), 3, 48, 6, 0);
}

void Widget_Playback_Fisheye::createConnections() {
  connect(ui->playBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::playOrPause);
  connect(ui->stopBtn, &QAbstractButton::clicked, this, [this] {
    m_video->stop();
    setPlayOrPauseState(false);
  });
  connect(ui->pauseBtn, &QAbstractButton::clicked, this, [this] { m_video->pause(QStringLiteral("pause")); });
  connect(ui->slowBtn, &QAbstractButton::clicked, this, [this] {
    m_video->slower();
    // The step is read after the call, so the picture shows what slower() left there.
    updateSpeed(static_cast<uint>(m_video->m_slowerStep));
    // This changes the button's look only; what its next click does is decided in playOrPause from
    // m_playState.
    setPlayOrPauseState(false);
  });
  connect(ui->fastBtn, &QAbstractButton::clicked, this, [this] {
    m_video->faster();
    updateSpeed(static_cast<uint>(m_video->m_fasterStep));
    setPlayOrPauseState(false);
  });
  connect(ui->single_stepBtn, &QAbstractButton::clicked, this, [this] {
    m_video->single();
    updateSpeed(kSpeedSingle);
    setPlayOrPauseState(false);
  });
  connect(ui->zoomBtn, &QAbstractButton::clicked, m_video, &Widget_Playback_Video::videoZoom);
  connect(ui->captureBtn, &QAbstractButton::clicked, m_video, &Widget_Playback_Video::capture);
  connect(ui->soundBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::toggleSound);
  connect(ui->recordBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::toggleRecord);
  connect(ui->fisheyeBtn, &QAbstractButton::clicked, this, &Widget_Playback_Fisheye::leave);
  connect(m_video, &Widget_Playback_Video::updateFisheyeWidgetSpeed, this,
          [this](quint8 code) { updateSpeed(code); });
  connect(ui->timeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, this,
          [this](QTime tm, int) { m_video->changeVideoPlayTime(tm); });
  connect(ui->fisheyeWidget, &QVFisheyeModeWidget::setFisheyeModeReq, this, [this](FISHEYE_COMB_TYPE_E mode) {
    // Kept as well as sent, so that the fisheyeModeFrameChanged handler can send the same mode
    // again.
    m_fisheyeMode = static_cast<int>(mode);
    m_video->setFisheyeModeRsp(static_cast<qvFISHEYE_COMB_TYPE_E>(mode));
  });
  connect(m_video, &Widget_Playback_Video::otherClientPbNow, this, [this] { setPlayOrPauseState(false); });
  // The stream switched from normal to fisheye frames: the chosen mode again.
  connect(m_video, &Widget_Playback_Video::fisheyeModeFrameChanged, this, [this] {
    // 0 is the value initByMode sets; with it there is nothing to send again.
    if (m_fisheyeMode != 0) m_video->setFisheyeModeRsp(static_cast<qvFISHEYE_COMB_TYPE_E>(m_fisheyeMode));
  });
  connect(ui->timeCtrl, &Widget_Playback_TimeCtrl::RecfileOutOfBounds, this, [this](int wndIndex) {
    // The signal names a window index, and one meant for another index must not stop this
    // playback.
    if (wndIndex != m_video->getWndIndex()) return;
    m_video->stop();
    setPlayOrPauseState(false);
  });
  connect(m_searchTimer, &QTimer::timeout, this, &Widget_Playback_Fisheye::searchTimeOut);
}

// Starts no playback itself. setStartRecoedInfo does that, so it belongs after this call and after
// SetRecordFile.
void Widget_Playback_Fisheye::SetPBChannel(qvChannelData* ch, int wndIndex) {
  m_video->setChannel(ch);
  m_video->openFisheyeMode();
  m_video->setWndIndex(wndIndex);
  m_video->m_bFisheyeWnd = true;
}

void Widget_Playback_Fisheye::SetRecordFile(_WndInfo* info) { ui->timeCtrl->AddWndRecTimeFish(info); }

void Widget_Playback_Fisheye::setStartRecoedInfo(QString beginTime, QString endTime, QString streamType,
                                                 uint recordType) {
  // The start information must be stored before play, which takes no arguments.
  m_video->setStartRecoedInfo(beginTime, endTime, streamType, recordType);
  m_video->play();
  setPlayOrPauseState(true);
}

// The button shows what a click will do: while playing it carries the pause picture, otherwise the
// play picture.
void Widget_Playback_Fisheye::setPlayOrPauseState(bool playing) {
  if (playing)
    skinTip(ui->playBtn, "playback/Pause", coreText(kTextPause));
  else
    skinTip(ui->playBtn, "playback/Play", coreText(kTextPlay));
}

void Widget_Playback_Fisheye::updateSpeed(uint code) { skin(ui->m_pBtnPlayControl, speedPicture(code), 0); }

void Widget_Playback_Fisheye::playOrPause() {
  // One button has three meanings: state 0 starts playback, state 1 returns to normal speed and
  // state 2 pauses. In other states the click does nothing.
  switch (m_video->m_playState) {
    case 0:
      m_video->play();
      setPlayOrPauseState(true);
      break;
    case 1:
      // Speed and button pictures change only on a result of 0; otherwise both stay as they were.
      if (m_video->normalPlay() == 0) {
        updateSpeed(kSpeedNormal);
        setPlayOrPauseState(true);
      }
      break;
    case 2:
      m_video->pause(QStringLiteral("pause"));
      // The flag is read back after the call, so the play picture appears only when the window
      // really is paused.
      if (m_video->m_bPaused) setPlayOrPauseState(false);
      break;
    default:
      break;
  }
}

void Widget_Playback_Fisheye::openFisheye() { m_video->openFisheyeMode(); }

void Widget_Playback_Fisheye::toggleSound() {
  if (m_video->m_bSoundOn)
    m_video->closeSound();
  else
    m_video->openSound();
  // The flag is read again, not assumed, so the picture stays right even when the call above did
  // not change it.
  if (m_video->m_bSoundOn)
    skin(ui->soundBtn, "playback/Volume");
  else
    skinTip(ui->soundBtn, "playback/Mute", coreText(kTextSound));
}

void Widget_Playback_Fisheye::toggleRecord() {
  m_video->record();
  // Here too the picture follows the flag after the call, not the click.
  skinTip(ui->recordBtn, m_video->m_bRecording ? "playback/Recording" : "playback/Record", coreText(kTextRecord));
}

void Widget_Playback_Fisheye::leave() {
  // In mode 1 there is no page grid to return to; the button opens the fisheye display and the
  // window keeps playing as it was.
  if (m_mode == 1) {
    m_video->openFisheyeMode();
    return;
  }
  m_video->stop();
  ui->fisheyeWidget->restoreFishMode();
  // Uses the index given in SetPBChannel, so the files of that row go before the page takes over.
  ui->timeCtrl->ClearWndRecFile(m_video->getWndIndex());
  skinTip(ui->soundBtn, "playback/Mute", coreText(kTextSound));
  skinTip(ui->recordBtn, "playback/Record", coreText(kTextRecord));
  // Emitted last: a directly connected handler runs inside this statement and should meet a
  // stopped window with its controls set back.
  emit restoreRequest();
}

void Widget_Playback_Fisheye::searchRecFile(qvChannelData* ch, int wndIndex, QDateTime time) {
  m_finishedSearches = 0;
  ui->fisheyeBtn->hide();
  ui->fisheyeWidget->hide();
  ui->PTZWidget->hide();
  m_video->m_bFisheyeWnd = true;
  // The search before this one ends here: its replies still queued find no
  // context and are dropped.
  StopWaitForDialg();
  // Replaced before the device check below, so a call without a usable device still ends the
  // previous search.
  m_search = DevSessionHandle();

  // Channel, device and device object may each be null. The method then returns with no search
  // listed, although the controls above are already hidden.
  DeviceIteminfo* device = ch ? ch->getDevice() : nullptr;
  devBase* dev = device ? device->m_dev : nullptr;
  if (dev == nullptr) return;
  m_channel = ch;
  m_video->setWndIndex(wndIndex);
  m_video->setChannel(ch);
  // The one row of the time line shows the search's own window index.
  ui->timeCtrl->setCurSelWnd(wndIndex);
  // Kept for the replies: customEvent clips each file around this time and onSearchEnd starts
  // playback at it.
  m_targetTime = time;

  const QByteArray text = neartime::requestText(static_cast<quint32>(ch->m_no), time);
  const quint64 id = qvNextRegistryToken();
  _Record_Params_ params;
  params.receiver = this;
  // The number travels as an opaque pointer and comes back as m_context of a reply, where
  // customEvent casts it back. It is never dereferenced here.
  params.user = reinterpret_cast<void*>(static_cast<quintptr>(id));
  // Points into the buffer of text, so text must stay alive and unchanged until the search call
  // below returns.
  params.json = text.constData();
  DevSessionHandle handle = DevSessionHandle::searchRecordByDay(dev, params);
  // With an empty handle no context is added, and pendingSearches() stays at 0.
  if (!handle) return;
  m_search = std::move(handle);
  // Listing the number after the start is early enough: replies are queued events, handled on this
  // same thread once this method has returned.
  m_contexts[id] = SearchContext{wndIndex};
}

// Clearing the numbers is what makes later replies be dropped. The handle in m_search is not
// touched here; searchRecFile and the destructor replace it.
void Widget_Playback_Fisheye::StopWaitForDialg() {
  m_contexts.clear();
  m_searchTimer->stop();
}

void Widget_Playback_Fisheye::searchTimeOut() { StopWaitForDialg(); }

void Widget_Playback_Fisheye::customEvent(QEvent* event) {
  if (static_cast<int>(event->type()) != EVT_RECORD_SEARCH_DAY) return;
  const auto* reply = static_cast<QDevDataEvent*>(event);
  const auto it = m_contexts.find(static_cast<quint64>(reinterpret_cast<quintptr>(reply->m_context)));
  // A reply of a search that was replaced or has ended is dropped.
  if (it == m_contexts.end()) return;
  const QJsonObject object = devreply::object(reply->m_data);
  // Copied out now, because onSearchEnd may clear m_contexts and leave the iterator invalid.
  const int wndIndex = it->second.wndIndex;
  // An empty object is taken as the end of the search; a non-empty one carries one file.
  if (object.isEmpty()) {
    onSearchEnd(wndIndex);
    return;
  }
  _recfile_info_t file;
  // A file that readRecord rejects is skipped, and the search goes on.
  if (neartime::readRecord(object, m_targetTime, file)) ui->timeCtrl->AddWndRecTime(wndIndex, file);
}

void Widget_Playback_Fisheye::onSearchEnd(int wndIndex) {
  // With one search listed, its end makes the count 1, which reaches the size 1, so the numbers
  // are cleared and the timer stops.
  if (++m_finishedSearches >= static_cast<int>(m_contexts.size())) StopWaitForDialg();
  const QString format = QLatin1String(neartime::kTimeFormat);
  // For a target of 12:00:00 this stores 12:00:00 to 12:05:00. The search itself began at
  // 11:55:00, but playback starts at the target.
  m_video->setStartRecoedInfo(m_targetTime.toString(format),
                              m_targetTime.addSecs(neartime::kHalfSpanSecs).toString(format),
                              devrequest::streamName(0), neartime::kAllTypes);
  // The files went to the search's own window index: that row is counted.
  if (ui->timeCtrl->getAllRecFilesCount(wndIndex) < 1) {
    // With no file on the row play is not called, and the button keeps its picture.
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoRecord));
    return;
  }
  m_video->play();
  setPlayOrPauseState(true);
}

bool Widget_Playback_Fisheye::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_video) {
    if (event->type() == QEvent::Enter) {
      const QPixmap zoom(pngResUrl(QStringLiteral("preview/zoom_mouse_icon")));
      // The hot spot is the picture's middle, for example 16, 16 in a picture of 32 by 32. Without
      // zoom, or when the picture did not load, the arrow is used.
      if (m_video->m_bZoom && !zoom.isNull())
        overrideCursor(QCursor(zoom, zoom.width() / 2, zoom.height() / 2));
      else
        overrideCursor(QCursor(Qt::ArrowCursor));
    } else if (event->type() == QEvent::Leave) {
      // An override cursor holds for the whole application, so the zoom picture would otherwise
      // follow the mouse to the other controls.
      overrideCursor(QCursor(Qt::ArrowCursor));
    }
  }
  // The event is only observed; the base class decides whether it goes on to the playback window.
  return Widget_DialogBase::eventFilter(watched, event);
}
