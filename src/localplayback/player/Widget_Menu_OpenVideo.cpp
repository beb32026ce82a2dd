// The single-file player's form, its file list, starting and stopping a
// session and the session's status events. The play modes, sound,
// snapshots, zoom, fisheye and the clock are in Widget_Menu_OpenVideoModes.cpp.
#include "localplayback/player/Widget_Menu_OpenVideo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/files/FileSearch.h"
#include "core/files/LocalFilesLog.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "localplayback/player/OpenVideoTexts.h"
#include "localplayback/player/QVLocalPictureControl.h"
#include "settings/QVAppSettings.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/QVFileDialog.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"

using namespace openvideo;

namespace {

constexpr int kTimeAnswerBytes = 512;
// The length of the longest signature that getFileFactory tests, the eight letters of ALQVFile.
constexpr int kHeaderBytes = 8;

// The folder the player's file dialog opens in, kept for the whole process.
QString& startFolder() {
  static QString folder;
  return folder;
}

// A frame of 32 sets only a minimum, so those buttons can grow with their layout; another value
// fixes the size, as 20 does for the list buttons at 20 by 20.
SSToolButton* makeButton(QWidget* parent, const char* name, const QString& tip, const char* picture, int frame,
                         int kind, int icon) {
  auto* button = new SSToolButton(parent, false);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(tip);
  button->setBorderImage(pngResUrl(QLatin1String(picture)), 3, frame, kind, 0);
  button->setIconSize(QSize(icon, icon));
  if (frame == 32)
    button->setMinimumSize(32, 32);
  else
    button->setFixedSize(frame, frame);
  return button;
}

}  // namespace

// Tells the vendor from the first eight bytes. A file starting with IMKH gives 1 and one starting
// with DHAV gives 2; ALQVFile, an unknown signature, a file that cannot be opened and one shorter
// than eight bytes all give 0. A five-byte file that starts with DHAV is therefore 0, because the
// length is tested first.
unsigned Widget_Menu_OpenVideo::getFileFactory(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray head = file.read(kHeaderBytes);
  if (head.size() < kHeaderBytes) return 0;
  if (head == "ALQVFile") return 0;
  if (head.startsWith("IMKH")) return 1;
  if (head.startsWith("DHAV")) return 2;
  return 0;
}

// The connections need the widgets and the timer that InitWindows makes, so the order is fixed.
Widget_Menu_OpenVideo::Widget_Menu_OpenVideo(QObject* owner, QWidget* parent) : Widget_DialogBase(owner, parent) {
  InitWindows();
  CreatConnection();
}

// The session ends here while the child widgets still exist: stop touches the slider, the labels
// and the buttons, which the base class destroys only afterwards.
Widget_Menu_OpenVideo::~Widget_Menu_OpenVideo() { stop(); }

void Widget_Menu_OpenVideo::InitWindows() {
  setObjectName(QStringLiteral("Widget_Menu_OpenVideo"));
  setWindowTitle(QStringLiteral("Form"));
  resize(1058, 580);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(2);
  column->setContentsMargins(1, 1, 1, 1);

  auto* upper = new QHBoxLayout;
  upper->setSpacing(1);
  auto* panelColumn = new QVBoxLayout;
  m_pFisheyePanel = new QVFisheyeModeWidget(this);
  m_pFisheyePanel->setObjectName(QStringLiteral("fisheyeCtrlPanel"));
  m_pFisheyePanel->setMinimumSize(160, 200);
  m_pFisheyePanel->setMaximumWidth(200);
  panelColumn->addWidget(m_pFisheyePanel);
  panelColumn->addStretch();
  upper->addLayout(panelColumn);
  m_pVideo = new Widget_Video(this);
  m_pVideo->setObjectName(QStringLiteral("widget"));
  m_pVideo->setMinimumSize(704, 470);
  m_pVideo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  upper->addWidget(m_pVideo, 1);
  m_pList = new QListWidget(this);
  m_pList->setObjectName(QStringLiteral("listWidget"));
  m_pList->setMinimumWidth(160);
  m_pList->setMaximumWidth(200);
  m_pList->setAlternatingRowColors(true);
  upper->addWidget(m_pList);
  column->addLayout(upper, 1);

  m_pButtonPanel = new QFrame(this);
  m_pButtonPanel->setObjectName(QStringLiteral("buttonPanel"));
  m_pButtonPanel->setFrameShape(QFrame::StyledPanel);
  m_pButtonPanel->setFrameShadow(QFrame::Raised);
  auto* rows = new QVBoxLayout(m_pButtonPanel);
  rows->setSpacing(0);
  rows->setContentsMargins(0, 0, 0, 0);

  auto* first = new QHBoxLayout;
  first->setSpacing(20);
  m_pSlider = new QSlider(Qt::Horizontal, m_pButtonPanel);
  m_pSlider->setObjectName(QStringLiteral("videoSlider"));
  m_pSlider->setMinimumWidth(330);
  m_pSlider->setPageStep(1);
  // With tracking off, the slider's value does not follow the handle during a drag; the
  // sliderMoved connection records the position in m_sliderTarget instead.
  m_pSlider->setTracking(false);
  m_pSlider->setRange(0, 100);
  first->addWidget(m_pSlider, 1);
  auto* listButtons = new QHBoxLayout;
  listButtons->setSpacing(3);
  m_pAddFile = makeButton(m_pButtonPanel, "addRecFile", coreText(kTextAddFile), "preview/Add", 20, 6, 20);
  m_pDeleteFile =
      makeButton(m_pButtonPanel, "deleteRecFile", coreText(kTextRemoveFile), "file/list_remove", 20, 6, 20);
  m_pClearFiles =
      makeButton(m_pButtonPanel, "ClearRecFiles", coreText(kTextClearFiles), "Equipmentmanagement/delete", 20, 6, 20);
  m_pShowList = makeButton(m_pButtonPanel, "showOrHideBtn", coreText(kTextShowList), kPictureListHidden, 20, 6, 20);
  for (SSToolButton* button : {m_pAddFile, m_pDeleteFile, m_pClearFiles, m_pShowList}) listButtons->addWidget(button);
  first->addLayout(listButtons);
  rows->addLayout(first);

  auto* second = new QHBoxLayout;
  second->setSpacing(8);
  second->setContentsMargins(0, 0, 20, 0);
  second->addStretch();
  m_pPlay = makeButton(m_pButtonPanel, "playBtn", coreText(kTextPlay), "playback/Controlbar_play", 32, 6, 24);
  m_pPause = makeButton(m_pButtonPanel, "pauseBtn", coreText(kTextPause), "playback/Controlbar_pause", 32, 6, 24);
  m_pStop = makeButton(m_pButtonPanel, "stopBtn", coreText(kTextStop), "playback/Controlbar_stop", 32, 6, 24);
  m_pSlow = makeButton(m_pButtonPanel, "slowBtn", coreText(kTextSlow), "playback/Controlbar_Backward", 32, 6, 24);
  m_pFast = makeButton(m_pButtonPanel, "fastBtn", coreText(kTextFast), "playback/Controlbar_forward", 32, 6, 24);
  m_pSingle =
      makeButton(m_pButtonPanel, "single_stepBtn", coreText(kTextSingleFrame), "playback/Controlbar_single", 32, 6, 24);
  m_pFisheye = makeButton(m_pButtonPanel, "fishBtn", coreText(kTextFisheye), "preview/CtrBar_fisheye", 32, 6, 24);
  for (SSToolButton* button : {m_pPlay, m_pPause, m_pStop, m_pSlow, m_pFast, m_pSingle, m_pFisheye})
    second->addWidget(button);
  m_pSpeed = new QLabel(m_pButtonPanel);
  m_pSpeed->setObjectName(QStringLiteral("Speed"));
  // At least 30 wide, wider for the single-frame text rather than clipping it.
  m_pSpeed->setMinimumWidth(30);
  second->addWidget(m_pSpeed);
  second->addStretch();
  m_pZoom = makeButton(m_pButtonPanel, "zoomBtn", coreText(kTextZoom), "preview/CtrBar_zoom", 32, 7, 24);
  m_pZoom->setCheckable(true);
  m_pCapture = makeButton(m_pButtonPanel, "captureBtn", coreText(kTextSnapshot), "preview/CtrBar_snap", 32, 6, 24);
  m_pSound = makeButton(m_pButtonPanel, "soundBtn", coreText(kTextSound), kPictureMute, 32, 6, 24);
  for (SSToolButton* button : {m_pZoom, m_pCapture, m_pSound}) second->addWidget(button);
  rows->addLayout(second);

  auto* third = new QHBoxLayout;
  third->setContentsMargins(5, 0, 0, 0);
  m_pTime = new QLabel(m_pButtonPanel);
  m_pTime->setObjectName(QStringLiteral("label"));
  third->addWidget(m_pTime);
  third->addStretch();
  rows->addLayout(third);
  column->addWidget(m_pButtonPanel);

  // Start state: nothing plays, the list and the fisheye panel hidden.
  m_pictureControl = new QVLocalPictureControl(m_pVideo, this);
  // Both this form and the picture control filter the video widget's events. Qt runs the filter
  // installed last first, so the form sees a double click before the control does.
  m_pVideo->installEventFilter(this);
  m_pDeleteFile->hide();
  m_pClearFiles->hide();
  m_pList->hide();
  m_pFisheyePanel->hide();
  m_pTime->setText(coreText(kTextIdleTime));
  m_timer = new QTimer(this);
  m_timer->setInterval(1000);
  QVAppSettings* settings = QVAppSettings::instance();
  m_pFisheye->setVisible(settings && settings->edition(QVEditionFlag::fisheyeEdition));
  setListButtonLook();
  changeBtnStatus(1);
}

void Widget_Menu_OpenVideo::CreatConnection() {
  connect(m_timer, &QTimer::timeout, this, &Widget_Menu_OpenVideo::OnTimer);
  connect(m_pPlay, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::play);
  connect(m_pPause, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::pause);
  connect(m_pStop, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::stop);
  connect(m_pSlow, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::slow);
  connect(m_pFast, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::fast);
  connect(m_pSingle, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::single_step);
  connect(m_pFisheye, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::hideOrShowFishDlg);
  connect(m_pZoom, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::zoom);
  connect(m_pCapture, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::capture);
  connect(m_pSound, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::sound);
  connect(m_pAddFile, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::addNewFile);
  connect(m_pDeleteFile, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::deleteOneItem);
  connect(m_pClearFiles, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::clearAllItems);
  connect(m_pShowList, &QToolButton::clicked, this, &Widget_Menu_OpenVideo::hideListWidget);
  connect(m_pSlider, &QSlider::sliderPressed, this, &Widget_Menu_OpenVideo::videoSliderPressed);
  connect(m_pSlider, &QSlider::sliderReleased, this, &Widget_Menu_OpenVideo::videoSliderReleased);
  connect(m_pSlider, &QSlider::sliderMoved, this, [this](int value) { m_sliderTarget = value; });
  connect(m_pList, &QListWidget::doubleClicked, this, &Widget_Menu_OpenVideo::itemDoubleClicked);
  connect(m_pFisheyePanel, &QVFisheyeModeWidget::setFisheyeModeReq, this, &Widget_Menu_OpenVideo::setFisheyeModeRsp);
}

// Selects the entry the file already has, or adds one, and plays it. The name starts after the
// later of the two separators: in D:/rec/a.dat the last slash is at index 6, so the name starts at
// 7 and is a.dat. With no separator both searches give -1, and the whole path is the name.
void Widget_Menu_OpenVideo::setFileName(const QString& path) {
  // The name after the last separator, either kind.
  const QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
  bool found = false;
  for (QListWidgetItem* item : m_pList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive)) {
    if (item->text() != name) continue;
    const QString stored = item->data(Qt::ToolTipRole).toString();
    // The entry's tip holds an absolute path with forward slashes, so a path given with
    // backslashes is compared in that form too: D:/rec/a.dat matches D:\rec\a.dat. Files of the
    // same name in different folders stay separate entries.
    if (stored == path || QString(stored).replace(QLatin1Char('/'), QLatin1Char('\\')) == path) {
      m_pList->setCurrentItem(item);
      found = true;
    }
  }
  if (!found) {
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::ToolTipRole, QFileInfo(path).absoluteFilePath());
    m_pList->addItem(item);
    // The rows of the list and of m_filePaths go together: both are appended, removed and cleared
    // in step, and play looks up the path by the row. Sorting or moving the list items would break
    // this.
    m_filePaths.append(path);
    m_pList->setCurrentItem(item);
  }
  // With a live session play only resumes it, so the old session must end before the new file can
  // start.
  if (m_session) stop();
  play();
}

void Widget_Menu_OpenVideo::addNewFile() {
  // The video path setting serves only until a file has been chosen; from then on the dialog opens
  // in the folder of the last choice, which a cancelled dialog does not change.
  if (startFolder().isEmpty())
    if (QVAppSettings* settings = QVAppSettings::instance()) startFolder() = settings->videoPath.value();
  QVFileDialog dialog;
  dialog.m_fileMode = 1;  // one existing file
  dialog.m_nameFilter = FileSearch::recordFilter();
  dialog.m_directory = startFolder();
  dialog.showDialog();
  if (dialog.m_selectedFiles.isEmpty()) return;
  const QString chosen = dialog.m_selectedFiles.first();
  setFileName(chosen);
  startFolder() = QFileInfo(chosen).absolutePath();
}

void Widget_Menu_OpenVideo::itemDoubleClicked() {
  // Without the stop, play would resume the running session and ignore the entry that was clicked.
  stop();
  play();
}

void Widget_Menu_OpenVideo::deleteOneItem() {
  QListWidgetItem* item = m_pList->currentItem();
  if (!item) return;
  // Ending the session also clears m_playingItem, which would otherwise point to a deleted item.
  // Removing another entry leaves the playback running.
  if (item == m_playingItem) stop();
  // The row is read before takeItem, since a taken item has no row any more. takeItem gives up the
  // list's ownership, so the item is deleted here.
  const int row = m_pList->row(item);
  delete m_pList->takeItem(row);
  if (row >= 0 && row < m_filePaths.size()) m_filePaths.removeAt(row);
}

void Widget_Menu_OpenVideo::clearAllItems() {
  // Clearing the list deletes its items, the playing one included, so the session and its item
  // pointer go first.
  stop();
  m_pList->clear();
  m_filePaths.clear();
}

void Widget_Menu_OpenVideo::hideListWidget() {
  m_bHideList = !m_bHideList;
  m_pDeleteFile->setVisible(!m_bHideList);
  m_pClearFiles->setVisible(!m_bHideList);
  m_pList->setVisible(!m_bHideList);
  setListButtonLook();
}

void Widget_Menu_OpenVideo::setListButtonLook() {
  m_pShowList->setBorderImage(pngResUrl(QLatin1String(m_bHideList ? kPictureListHidden : kPictureListShown)), 3, 20, 6,
                              0);
  m_pShowList->setToolTip(coreText(m_bHideList ? kTextShowList : kTextHideList));
  m_pShowList->setIconSize(QSize(20, 20));
}

// Resumes the session if there is one, otherwise starts the current entry of the list; with no
// current entry nothing happens. The session is started and attached before the file's time range
// is asked for, so a failure at that point must also take the running session down, which
// startFailed does.
void Widget_Menu_OpenVideo::play() {
  if (m_session) {
    // Resuming: "normal" is also the normal speed; the index keeps its value.
    pause_(QStringLiteral("normal"));
    if (!m_bPause) changeBtnStatus(0);
    return;
  }
  QListWidgetItem* item = m_pList->currentItem();
  const int row = item ? m_pList->row(item) : -1;
  if (row < 0 || row >= m_filePaths.size()) return;
  const QString path = m_filePaths.at(row);
  m_vendor = getFileFactory(path);
  m_pZoom->setVisible(m_vendor != 1 && m_vendor != 2);

  QVLocalPlayApi::Start request;
  request.vendor = int(m_vendor);
  request.eventType = EVT_LOCAL_PLAYBACK_STATUS;
  request.receiver = this;
  request.json = devrequest::localFilePlay(path).indented();
  request.window = reinterpret_cast<void*>(m_pVideo->winId());
  request.drawCallback = &QVLocalPictureControl::drawCallback;
  const quintptr token = QVLocalPlaySession::issueToken();
  m_session = QVLocalPlaySession::start(Model_ServiceLocator::service<QVLocalPlayApi>(), request, token);
  if (!m_session) {
    startFailed(path);
    return;
  }
  m_playingItem = item;
  // Until this call the token is not in the control's registry, so a draw callback from the new
  // session finds no control and returns.
  m_pictureControl->attach(m_session.api(), m_session.vendor(), m_session.handle(), m_session.token());

  QByteArray answer(kTimeAnswerBytes, '\0');
  const int result = m_session.api()->fileTime(int(m_vendor), path.toUtf8(), answer.data(), answer.size());
  // The answer is cut at its first zero byte, and qstrnlen limits that search to the 512 bytes of
  // the buffer, so an answer that fills it is still read within bounds.
  const devreply::FileTimes times = devreply::fileTimes(answer.left(int(qstrnlen(answer.constData(), answer.size()))));
  if (result != 0 || !times.any) {
    qCWarning(lcLocalFiles) << "no time range of" << path << "answer" << result;
    startFailed(path);
    return;
  }
  // A file that reports its times as texts is followed by its begin and end texts; another one is
  // followed by a number that runs from 0 to endMs.
  if (times.hasTexts) {
    m_endTime = times.end;
    m_beginTime = times.begin;
    updatePlaySlider(m_beginTime);
  } else {
    m_numericPosition = 0;
    m_numericLength = unsigned(times.endMs);
    qCDebug(lcLocalFiles) << "end:" << m_numericLength;
    updatePlaySlider(0u);
  }
  m_timer->start();
  m_pVideo->setRender(true);
  changeBtnStatus(0);
}

// Serves both failures of play. When no session started, detach and stop have nothing to undo;
// when only the time range failed, they take the live session down, the drawing first. The buttons
// stay as they are, because play has not yet switched them to the playing state.
void Widget_Menu_OpenVideo::startFailed(const QString& path) {
  m_pictureControl->detach();
  m_session.stop();
  m_playingItem = nullptr;
  // Only the last three letters count, in either case, so clip.AVI gets the avi text.
  const QString text =
      path.right(3).toLower() == QLatin1String("avi") ? coreText(kTextAviRefused) : coreText(kTextFileRefused);
  QVNotice::show(QVNoticeType::Failure, text);
  m_pVideo->setRender(false);
}

// Ends the session and puts the form back to its idle look. Sound, zoom and fisheye are turned off
// first, while the handle is still live; then the timer stops, the drawing is detached, and only
// after that does the session go. Without a session it returns at once, so closing, hiding and
// destroying the form can each call it.
void Widget_Menu_OpenVideo::stop() {
  if (!m_session) return;
  if (m_bSound) closeSound();
  if (isZoomOn()) closeZoom();
  if (m_bFisheye) {
    m_pFisheyePanel->resetFishBtn();
    m_pFisheyePanel->hide();
    m_session.api()->fisheyeMode(m_session.vendor(), m_session.handle(), 41);
  }
  m_timer->stop();
  m_pVideo->setRender(false);
  // No callback draws for the session once it is detached.
  m_pictureControl->detach();
  m_session.stop();
  m_playingItem = nullptr;
  m_bPause = false;
  m_bSingleFrame = false;
  m_bFisheye = false;
  m_pictureControl->setFisheye(false);
  m_speedIndex = 5;
  m_pSlider->setValue(0);
  m_pTime->setText(coreText(kTextIdleTime));
  changeBtnStatus(1);
}

void Widget_Menu_OpenVideo::closeRsp() { stop(); }

// State 0 is playing, 1 is stopped, and 2 is a halt in which Play and Stop work but Pause, the
// slider and the session's tools do not. A value above 2 disables every control handled here. The
// speed label keeps its text in state 2 alone.
void Widget_Menu_OpenVideo::changeBtnStatus(quint64 state) {
  const bool playing = state == 0;
  const bool known = state <= 2;
  m_pPlay->setEnabled(known && !playing);
  m_pPause->setEnabled(playing);
  m_pStop->setEnabled(playing || state == 2);
  for (SSToolButton* button : {m_pFast, m_pSlow, m_pSingle, m_pZoom, m_pCapture, m_pSound, m_pFisheye})
    button->setEnabled(playing);
  m_pSlider->setEnabled(playing);
  if (playing) {
    // The modes keep each other out.
    m_pZoom->setEnabled(!m_bFisheye);
    m_pFisheye->setEnabled(!isZoomOn());
  }
  if (state != 2) m_pSpeed->clear();
}

// A status can still arrive after its session has stopped or been replaced. The token in the
// event's context sorts those out; without the check, the late end of one file would stop the file
// started after it. Of the session's own statuses, only the end of play has an effect here.
void Widget_Menu_OpenVideo::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(EVT_LOCAL_PLAYBACK_STATUS)) return;
  auto* status = static_cast<QDevDataEvent*>(event);
  if (!m_session.owns(status->m_context)) {
    qCDebug(lcLocalFiles) << "status of a closed session passed over:" << (status->m_data ? status->m_data : "");
    return;
  }
  if (devreply::statusReport(status->m_data).status == QLatin1String(kStatusPlayEnd)) stop();
}

// A left double click asks for full screen only outside zoom and fisheye, since in those modes the
// picture control uses the mouse itself. The event goes on to the base class in either case.
bool Widget_Menu_OpenVideo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pVideo && event->type() == QEvent::MouseButtonDblClick && !isZoomOn() && !m_bFisheye &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    emit fullScreenRequest();
  return Widget_DialogBase::eventFilter(watched, event);
}

void Widget_Menu_OpenVideo::hideEvent(QHideEvent* event) {
  // The window closing, however it closes, ends the session; a minimised
  // window (a spontaneous hide) plays on.
  if (!event->spontaneous()) stop();
  Widget_DialogBase::hideEvent(event);
}
