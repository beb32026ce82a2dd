// The local playback window's form, its record files (preparation and the
// spans on the time line), starting and stopping its session and the
// session's status events, selection, the control bar, drops and the
// fisheye hand-off. Play modes, seeks, sound, snapshots, clips, zoom and the
// play time are in Widget_LocalPlayback_VideoModes.cpp.
#include "localplayback/playback/Widget_LocalPlayback_Video.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/files/FileSearch.h"
#include "core/files/LocalFilesLog.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "localplayback/playback/LocalPlaybackTexts.h"
#include "localplayback/playback/QvLocalIndexObject.h"
#include "localplayback/playback/Widget_LocalPlayback_Controlbar.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/player/QVLocalPictureControl.h"
#include "playbackparts/PlaybackTitleClock.h"
#include "widgets/video/OverrideCursor.h"
#include "widgets/video/Widget_Video.h"
#include "widgets/views/TreeDragRecords.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"


namespace {
// The selector names the object set in buildForm(), so the border falls on this frame and not on
// frames inside it. Both styles draw a border of 1px, so selecting a window changes its colour and
// moves nothing.
const QString kSelectedStyle =
    QStringLiteral("QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(255,153,0);}");
const QString kUnselectedStyle = QStringLiteral("QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(0,0,0);}");
// The spans of the local files on the time line.
const QColor kLocalSpanColour(0, 255, 0, 255);
constexpr int kLocalSpanType = 1;

// Vendors whose files are never repaired (their own formats).
bool repairsFilesOf(int vendor) { return vendor != 1 && vendor != 2; }
}  // namespace

// The order matters: buildForm() makes the time label, the picture and the layout that the clock,
// the picture control and the control bar are then given.
Widget_LocalPlayback_Video::Widget_LocalPlayback_Video(QWidget* parent, QvLocalIndexObject* indexObject)
    : QFrame(parent), m_indexObject(indexObject) {
  m_searchBegin = m_searchEnd = QDateTime::currentDateTime();
  setAcceptDrops(true);
  buildForm();
  // An idle window shows no time, as remote playback's windows.
  m_clock = new PlaybackTitleClock(m_pTimeLabel, this);
  connect(m_clock, &PlaybackTitleClock::due, this, &Widget_LocalPlayback_Video::SetTitelTime);
  m_pictureControl = new QVLocalPictureControl(m_pVideo, this);
  // A press on the picture goes to the child widget, so double clicks are caught by the filter.
  m_pVideo->installEventFilter(this);
  // Made without a parent, so Qt's object tree does not own it; the destructor deletes it.
  m_pControlBar = new Widget_LocalPlayback_Controlbar(nullptr);
  m_pControlBar->hide();
  m_pControlBar->setCurVideoWidget(this);
  layout()->addWidget(m_pControlBar->getVideoControlbar());
  // Sets the border only. setSelected() would also change the shared selection and emit signals.
  selected(false);
}

Widget_LocalPlayback_Video::~Widget_LocalPlayback_Video() {
  // A repair still running writes into nothing; a session still running
  // would call a window that is gone.
  m_repair.reset();
  stop();
  delete m_pControlBar;
  // A fisheye window skips this, so its end does not clear the time line row of its index.
  if (!m_bFisheye) resetRecordFileLs();
}

void Widget_LocalPlayback_Video::buildForm() {
  setObjectName(QStringLiteral("Widget_LocalPlayback_Video"));
  auto* column = new QVBoxLayout(this);
  column->setObjectName(QStringLiteral("verticalLayout"));
  column->setSpacing(0);
  // The margin of 1 pixel leaves room for the selection border around the title bar and the
  // picture.
  column->setContentsMargins(1, 1, 1, 1);
  m_pTitleBar = new QWidget(this);
  m_pTitleBar->setObjectName(QStringLiteral("titlebar"));
  m_pTitleBar->setFixedHeight(20);
  auto* row = new QHBoxLayout(m_pTitleBar);
  row->setObjectName(QStringLiteral("horizontalLayout"));
  row->setSpacing(2);
  row->setContentsMargins(1, 1, 1, 1);
  m_pWindowLabel = new QLabel(QStringLiteral("Window01"), m_pTitleBar);
  m_pWindowLabel->setObjectName(QStringLiteral("window"));
  m_pTimeLabel = new QLabel(m_pTitleBar);
  m_pTimeLabel->setObjectName(QStringLiteral("datetime"));
  m_pSpeedLabel = new QLabel(m_pTitleBar);
  // Coloured as the time by the style sheet.
  m_pSpeedLabel->setObjectName(QStringLiteral("datetime"));
  m_pSpeedLabel->hide();
  row->addWidget(m_pWindowLabel);
  row->addStretch();
  row->addWidget(m_pTimeLabel);
  row->addStretch();
  row->addWidget(m_pSpeedLabel);
  column->addWidget(m_pTitleBar);
  m_pVideo = new Widget_Video(this);
  m_pVideo->setObjectName(QStringLiteral("video"));
  // The stretch of 1 gives the picture the height left over by the title bar, which is fixed at
  // 20.
  column->addWidget(m_pVideo, 1);
}

// ---- Set-up ------------------------------------------------------------------------

void Widget_LocalPlayback_Video::setWndIndex(int index) {
  m_wndIndex = index;
  // Indexes count from 0, the label from 1: index 0 is shown as 1.
  m_pWindowLabel->setText(coreText(lpwindow::kTextWindowName).arg(index + 1));
}

void Widget_LocalPlayback_Video::setTimeControl(Widget_LocalPlayback_TimeCtrl* timeLine) { m_timeLine = timeLine; }

void Widget_LocalPlayback_Video::setCurChannel(qvChannelData* channel) {
  if (!channel) return;
  m_channel = channel;
  // Kept as a copy because resetRecordFileLs() drops the channel, while the player calls still
  // need the vendor. A channel without a device leaves the former vendor in place.
  if (DeviceIteminfo* device = channel->getDevice()) m_vendor = device->m_factoryType;
}

void Widget_LocalPlayback_Video::setSearchTimeInterval(const QDateTime& begin, const QDateTime& end) {
  m_searchBegin = begin;
  m_searchEnd = end;
}

QString Widget_LocalPlayback_Video::timeText() const { return m_pTimeLabel->text(); }

QString Widget_LocalPlayback_Video::speedText() const { return m_pSpeedLabel->text(); }

bool Widget_LocalPlayback_Video::isZoomOn() const { return m_pictureControl && m_pictureControl->zoomOn(); }

// Dropping the repair comes first, so that no late result fills the list again. The channel goes
// only together with files: a window given its channel but no files yet keeps it, and
// resetTimeCtrlBarRespone() can still report for it.
void Widget_LocalPlayback_Video::resetRecordFileLs() {
  m_repair.reset();
  m_fileCount = 0;
  m_bPlayWhenPrepared = false;
  m_bHasFiles = false;
  if (m_timeLine) m_timeLine->ClearWndRecFile(m_wndIndex);
  if (m_files.isEmpty()) return;
  m_files.clear();
  m_channel = nullptr;
}

// ---- Preparation -------------------------------------------------------------------

void Widget_LocalPlayback_Video::resetTimeCtrlBarRespone() {
  // With no files there is nothing to prepare, but a window that has a channel still reports the
  // end of its preparation. One without a channel stays silent.
  if (m_files.isEmpty()) {
    if (m_channel) emit repairFileFinish();
    return;
  }
  DeviceIteminfo* device = m_channel ? m_channel->getDevice() : nullptr;
  auto* repairer = Model_ServiceLocator::service<QVLocalRecordRepairApi>();
  // Without a repair service, or for a vendor whose files are left alone, the list goes on
  // unchanged. A window with no device known does get its files repaired.
  if ((device && !repairsFilesOf(device->m_factoryType)) || !repairer) {
    repairToUISlot();
    return;
  }
  // The result may arrive after the window is gone; the QPointer is null by then and the callback
  // returns before touching a member.
  QPointer<Widget_LocalPlayback_Video> self(this);
  m_repair = repairer->repairFiles(m_files, m_searchBegin, m_searchEnd, [self](const QList<QVLocalPlayFile>& files) {
    if (!self) return;
    self->m_files = files;
    // Released later: the job is still delivering this call.
    if (QObject* job = self->m_repair.release()) job->deleteLater();
    self->repairToUISlot();
  });
  // No job was returned, so the files are taken as they are and repairFileFinish is still emitted.
  if (!m_repair) repairToUISlot();
}

void Widget_LocalPlayback_Video::repairToUISlot() {
  // The count starts again on each run, but spans are only added to the time line row; clearing it
  // is the work of resetRecordFileLs().
  m_fileCount = 0;
  for (QVLocalPlayFile& file : m_files) {
    if (!file.playable) continue;
    if (!file.StartTime.isValid() || !file.EndTime.isValid()) {
      // Marked in the list itself, so that play() leaves the file out as well and the count agrees
      // with what is played.
      file.playable = false;
      continue;
    }
    ++m_fileCount;
    if (m_timeLine) {
      QVLocalTimeSpan span;
      span.begin = file.StartTime;
      span.end = file.EndTime;
      span.recordType = kLocalSpanType;
      span.colour = kLocalSpanColour;
      m_timeLine->AddWndRecTime(m_wndIndex, span);
    }
  }
  emit repairFileFinish();
  m_bHasFiles = m_fileCount > 0;
  // The window only asks for the play here. With three files, one of them unplayable, the count is
  // 2 and the signal goes out; with none playable it does not. The flag stays set until
  // resetRecordFileLs().
  if (m_bPlayWhenPrepared && m_fileCount >= 1) emit doDragSearchPlay(m_wndIndex);
}

// ---- Playback ----------------------------------------------------------------------

void Widget_LocalPlayback_Video::play() {
  // A running session must be stopped first, and a running repair is about to replace m_files, so
  // both make this call do nothing.
  if (m_session || isRepairing()) return;
  QList<devrequest::LocalPlayItem> items;
  for (const QVLocalPlayFile& file : qAsConst(m_files)) {
    if (!file.playable) continue;
    items << devrequest::LocalPlayItem{file.filePath, FileSearch::changeQDateTimeToQuint64(file.StartTime),
                                       FileSearch::changeQDateTimeToQuint64(file.EndTime)};
  }
  if (items.isEmpty()) return;
  QVLocalPlayApi::Start request;
  request.vendor = m_vendor;
  request.eventType = EVT_LOCAL_PLAYBACK_STATUS;
  request.receiver = this;
  request.json = devrequest::localFileListPlay(items);
  request.window = reinterpret_cast<void*>(m_pVideo->winId());
  request.drawCallback = &QVLocalPictureControl::drawCallback;
  // Issued before the start because the session's status events carry it as their context, and
  // customEvent() tells sessions apart by it.
  const quintptr token = QVLocalPlaySession::issueToken();
  m_session = QVLocalPlaySession::start(Model_ServiceLocator::service<QVLocalPlayApi>(), request, token);
  // A failed start returns before any state or label changes, so the window stays idle and
  // m_lastToken still names the session before.
  if (!m_session) {
    qCWarning(lcLocalFiles) << "local playback of window" << m_wndIndex << "did not start," << items.size() << "files";
    return;
  }
  // Outlives the session on purpose: stop() does not clear it, so customEvent() can still match a
  // status that arrives after the stop.
  m_lastToken = token;
  m_pictureControl->attach(m_session.api(), m_session.vendor(), m_session.handle(), m_session.token());
  m_pictureControl->setFisheye(m_bFisheye);
  m_clock->start();
  m_bPlaying = true;
  m_playState = Normal;
  m_pVideo->setRender(true);
  m_pSpeedLabel->show();
  if (m_timeLine) m_timeLine->ShowPointer(m_wndIndex, true, false);
}

void Widget_LocalPlayback_Video::stop() {
  // Makes a second call harmless: the destructor, a late end status and the fisheye hand-off may
  // all come here without a session.
  if (!m_session) return;
  m_clock->halt();
  if (m_bSoundOn && m_channel) {
    if (m_session.api()->sound(m_vendor, m_session.handle(), false) == 0) {
      m_bSoundOn = false;
      emit updateVideoSound(false);
    }
  }
  // Recording and zoom are ended only if they are on, and before m_session.stop(), while the
  // session's handle still exists.
  if (m_bRecording) record();
  if (isZoomOn()) zoom();
  // No callback draws for the session once this returns.
  m_pictureControl->detach();
  m_session.stop();
  // Cleared even when the player refused to close the sound or the window has no channel, as the
  // session is gone either way.
  m_bSoundOn = false;
  m_bPlaying = false;
  m_bPaused = false;
  resetSpeeds();
  m_playState = Stopped;
  m_pVideo->setRender(false);
  setSpeedLabel(QString());
  m_pSpeedLabel->hide();
  m_clock->stop();
  m_currentTime.clear();
  m_lastSeek.clear();
  if (m_timeLine) m_timeLine->ShowPointer(m_wndIndex, false, false);
  // The speed is reported by a fisheye window or the selected one. Another window that stops must
  // not reset the speed shown for the selection.
  if (m_bFisheye || (m_indexObject && m_indexObject->m_pSelWnd == this)) emit updateVideoSpeed(kNormalSpeed);
}

void Widget_LocalPlayback_Video::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(EVT_LOCAL_PLAYBACK_STATUS)) {
    QFrame::customEvent(event);
    return;
  }
  auto* status = static_cast<QDevDataEvent*>(event);
  // The running session's statuses; of a stopped one only while no other
  // has started since (its end still reports the end of the play).
  const bool current = m_session.owns(status->m_context);
  // Say session 5 has stopped: its late end still passes, as m_lastToken is 5. Once session 6 has
  // started, m_lastToken is 6 and a status of 5 is dropped. Before the first play the token is 0
  // and nothing matches.
  const bool lastStopped = !m_session && m_lastToken && status->m_context == reinterpret_cast<void*>(m_lastToken);
  if (!current && !lastStopped) {
    qCDebug(lcLocalFiles) << "status of an older session passed over:" << (status->m_data ? status->m_data : "");
    return;
  }
  const devreply::StatusReport report = devreply::statusReport(status->m_data);
  if (!report.any) return;
  statusReport(report.status);
}

void Widget_LocalPlayback_Video::statusReport(const QString& status) {
  if (status == QLatin1String(lpwindow::kStatusPlayEnd)) {
    // stop() comes before the signal, since play() does nothing while a session exists and a slot
    // may want to start the next play at once. For a session already stopped only the signal has
    // an effect.
    stop();
    emit curWndPlayFileEnd();
  } else if (status == QLatin1String(lpwindow::kStatusPlayNext)) {
    // A late status of a stopped session also reaches this point, when there is no handle to use.
    if (m_session) m_session.api()->nextFile(m_vendor, m_session.handle());
  } else if (status == QLatin1String(lpwindow::kStatusNormalFrame) || status == QLatin1String(lpwindow::kStatusFisheyeFrame)) {
    // Only a fisheye window follows the frame type, and repeats are ignored. The signal marks a
    // change from normal to fisheye frames: normal, normal, fisheye, normal, fisheye emits it
    // twice, while a first status of fisheye is only noted.
    if (!m_bFisheye || status == m_frameType) return;
    if (status == QLatin1String(lpwindow::kStatusFisheyeFrame) && m_frameType == QLatin1String(lpwindow::kStatusNormalFrame))
      emit fisheyeModeFrameChanged();
    m_frameType = status;
  } else if (status == QLatin1String(lpwindow::kStatusDecoderFailed)) {
    QVNotice::show(QVNoticeType::Success, coreText(lpwindow::kTextDecoderFailed));
    stop();
    emit curWndPlayFileEnd();
  }
}

// ---- Selection ---------------------------------------------------------------------

void Widget_LocalPlayback_Video::closeSoundOf(Widget_LocalPlayback_Video* window) {
  if (!window->m_bSoundOn || !window->m_channel || !window->m_session) return;
  // If the player refuses, the flag stays set and no signal is sent, so the window still counts as
  // having its sound on.
  if (window->m_session.api()->sound(window->m_vendor, window->m_session.handle(), false) != 0) return;
  window->m_bSoundOn = false;
  emit window->updateVideoSound(false);
}

void Widget_LocalPlayback_Video::setSelected(bool select) {
  // Fisheye windows take no part in the selection, and a further click on the selected window
  // emits nothing.
  if (m_bFisheye || !m_indexObject || m_indexObject->m_pSelWnd == this) return;
  // The selection is shared by the windows through m_pSelWnd, so the newly chosen window takes the
  // border and the sound from the former one.
  if (Widget_LocalPlayback_Video* previous = m_indexObject->m_pSelWnd) {
    previous->selected(false);
    closeSoundOf(previous);
  }
  if (!select) {
    m_indexObject->m_pSelWnd = nullptr;
    return;
  }
  selected(true);
  // Set before the signals, so that a slot reading m_pSelWnd finds the new window.
  m_indexObject->m_pSelWnd = this;
  emit curIndexChanged(m_wndIndex);
  emit updateVideoSpeed(static_cast<unsigned char>(m_speedCode));
}

void Widget_LocalPlayback_Video::selected(bool on) { setStyleSheet(on ? kSelectedStyle : kUnselectedStyle); }

void Widget_LocalPlayback_Video::mousePressEvent(QMouseEvent* event) {
  setSelected(true);
  QFrame::mousePressEvent(event);
}

void Widget_LocalPlayback_Video::mouseMoveEvent(QMouseEvent* event) { QFrame::mouseMoveEvent(event); }

// ---- Control bar and picture area --------------------------------------------------

void Widget_LocalPlayback_Video::enterEvent(QEvent* event) {
  // True hides the bar: it can appear only over a window that has files and is playing.
  m_pControlBar->hideControlbar(m_files.isEmpty() || !m_bPlaying);
  QFrame::enterEvent(event);
}

void Widget_LocalPlayback_Video::leaveEvent(QEvent* event) {
  m_pControlBar->hideControlbar(true);
  replaceOverrideCursor(QCursor(Qt::ArrowCursor));
  QFrame::leaveEvent(event);
}

void Widget_LocalPlayback_Video::controlBarEnter(bool shown, int barHeight) {
  m_ctrlBarHeight = barHeight;
  m_bCtrlBarEntered = shown;
  // The layout places the picture between the title and the bar (when it
  // shows); the geometry follows at once for the draw callback's size.
  if (QLayout* column = layout()) column->activate();
}

bool Widget_LocalPlayback_Video::eventFilter(QObject* watched, QEvent* event) {
  // The double click is only reported; the event still goes on to the picture.
  if (watched == m_pVideo && event->type() == QEvent::MouseButtonDblClick) emit mouseDoubleClickSignal();
  return QFrame::eventFilter(watched, event);
}

// ---- Drops -------------------------------------------------------------------------

void Widget_LocalPlayback_Video::dragEnterEvent(QDragEnterEvent* event) {
  // Only the format is checked on entry. Whether the window is playing and what was dragged is
  // decided in dropEvent().
  if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(kDragedIndexFormat))) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  QFrame::dragEnterEvent(event);
}

void Widget_LocalPlayback_Video::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (mime && mime->hasFormat(QLatin1String(kDragedIndexFormat)) && !m_bPlaying) {
    int kind = 0;
    // Only the drag data of this program's trees resolves, to a node still
    // alive; the bytes alone, from another program, never do.
    qvItemData* node = dragedIndexNode(mime, &kind);
    auto* channel = kind == TreeDragChannel ? qobject_cast<qvChannelData*>(node) : nullptr;
    if (channel) {
      setSelected(true);
      // Set before the request, since repairToUISlot() reads it once the files are in. A call of
      // resetRecordFileLs() in between would cancel the play.
      m_bPlayWhenPrepared = true;
      emit dragSearhRequest(channel, m_wndIndex);
    }
  }
  QFrame::dropEvent(event);
}

// ---- Fisheye hand-off --------------------------------------------------------------

void Widget_LocalPlayback_Video::openFisheyeMode() {
  m_bFisheyeHandOff = true;
  // Read before stop(), which ends the clock that writes this label.
  m_savedTime = m_pTimeLabel->text();
  stop();
}

void Widget_LocalPlayback_Video::setFisheyeModeRecInfo(const QList<QVLocalPlayFile>& list) {
  // The list is used as given, with no repair. The fisheye flag must be set before play(), which
  // hands it to the picture control.
  m_files = list;
  m_bFisheye = true;
  repairToUISlot();
  play();
}

void Widget_LocalPlayback_Video::restorePlay() {
  if (!m_bFisheyeHandOff) return;
  m_bFisheyeHandOff = false;
  // stop() kept m_files, so the same list can be played again. The start may fail, hence the check
  // of the session before the seek.
  play();
  // A window lent before its first play time showed none: it plays from the start.
  if (m_session && !m_savedTime.isEmpty()) m_session.api()->seek(m_vendor, m_session.handle(), m_savedTime.toLatin1());
}

void Widget_LocalPlayback_Video::setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E mode) {
  // Without a session the mode is dropped, not kept for the next play.
  if (m_session) m_session.api()->fisheyeMode(m_vendor, m_session.handle(), mode);
}
