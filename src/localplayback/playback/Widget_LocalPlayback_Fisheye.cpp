/*
 * Builds the fisheye page and runs one playback window of its own on files borrowed from a grid
 * window. SetCurPlayVideoInfo() copies the source's files, puts the source into fisheye mode and
 * starts the page's window under the source's index, so that spans and seeks meet in the same time
 * line row. Button clicks go to that window first, and the pictures are then updated. closePage()
 * stores the moment reached before it stops the window, and emits restoreRequest() last, when
 * reachedTime() can be read.
 */
#include "localplayback/playback/Widget_LocalPlayback_Fisheye.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "localplayback/playback/LocalSpeedPictures.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "widgets/SSToolButton.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"

Widget_LocalPlayback_Fisheye::Widget_LocalPlayback_Fisheye(QWidget* parent) : Widget_DialogBase(parent) {
  setObjectName(QStringLiteral("Widget_LocalPlayback_Fisheye"));
  resize(920, 680);
  auto* page = new QVBoxLayout(this);
  page->setSpacing(2);
  page->setContentsMargins(3, 3, 3, 3);
  auto* top = new QHBoxLayout;
  m_panel = new QVFisheyeModeWidget(this);
  m_panel->setObjectName(QStringLiteral("fisheyeWidget"));
  m_video = new Widget_LocalPlayback_Video(this, nullptr);
  m_video->setObjectName(QStringLiteral("videoWidget"));
  m_video->setFrameShape(QFrame::StyledPanel);
  m_video->setFrameShadow(QFrame::Raised);
  top->addWidget(m_panel, 1);
  top->addWidget(m_video, 4);
  // Only this part has a stretch, so extra height goes to the panel and the video; the control bar
  // and the time line keep theirs. Within it the widths share 1 to 4, so the panel gets about a
  // fifth.
  page->addLayout(top, 3);

  m_pControlBar = new QFrame(this);
  m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
  m_pControlBar->setFixedHeight(60);
  m_pControlBar->setAutoFillBackground(true);
  m_pControlBar->setFrameShape(QFrame::StyledPanel);
  m_pControlBar->setFrameShadow(QFrame::Raised);
  auto* bar = new QHBoxLayout(m_pControlBar);
  bar->setSpacing(12);
  bar->setContentsMargins(0, 0, 0, 0);
  // Takes the member pointer by reference, so the new button is stored straight into the page's
  // field.
  auto make = [this](SSToolButton*& b, const char* name) {
    b = new SSToolButton(m_pControlBar, false);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(30, 30));
  };
  bar->addStretch(1);
  struct Named {
    SSToolButton** button;
    const char* name;
  };
  // The order here is the order on the bar, and the names are the ones button() looks up, so
  // renaming one breaks callers that search for it.
  const Named left[] = {{&m_slowBtn, "slowBtn"},   {&m_playBtn, "playBtn"},          {&m_stopBtn, "stopBtn"},
                        {&m_fastBtn, "fastBtn"},   {&m_singleBtn, "single_stepBtn"}, {&m_speedBtn, "m_pBtnPlayControl"}};
  for (const Named& entry : left) {
    make(*entry.button, entry.name);
    bar->addWidget(*entry.button);
  }
  // Must follow the loop, because make() gives each button 30 by 30.
  m_playBtn->setIconSize(QSize(32, 30));
  bar->addStretch(1);
  const Named right[] = {{&m_fisheyeBtn, "fisheyeBtn"}, {&m_soundBtn, "soundBtn"}, {&m_captureBtn, "captureBtn"},
                         {&m_recordBtn, "recordBtn"}};
  for (const Named& entry : right) {
    make(*entry.button, entry.name);
    bar->addWidget(*entry.button);
  }
  bar->addStretch(1);
  page->addWidget(m_pControlBar);
  m_timeCtrl = new Widget_LocalPlayback_TimeCtrl(this);
  m_timeCtrl->setObjectName(QStringLiteral("timeCtrl"));
  page->addWidget(m_timeCtrl);
  // Both calls use the children made above. The widgets are set up first and connected after, so a
  // handler here cannot run on a half-built page.
  InitWindows();
  CreateConnection();
}

Widget_LocalPlayback_Fisheye::~Widget_LocalPlayback_Fisheye() = default;

// Returns null for a name that no button carries.
SSToolButton* Widget_LocalPlayback_Fisheye::button(const char* objectName) const {
  return findChild<SSToolButton*>(QLatin1String(objectName));
}

void Widget_LocalPlayback_Fisheye::skin(SSToolButton* b, const QString& tip, const QString& picture, int kind) {
  // An empty tip keeps the tool tip already set.
  if (!tip.isEmpty()) b->setToolTip(tip);
  b->setBorderImage(pngResUrl(picture), 3, 48, kind, 0);
}

void Widget_LocalPlayback_Fisheye::InitWindows() {
  m_lastMode = 0;
  m_fisheyeBtn->setToolTip(coreText(222));
  m_fisheyeBtn->setBorderImage(QStringLiteral(":/png/res/darkgreen/png/fisheye/Fisheye.png"), 3, 48, 6, 0);
  setPlayOrPauseState(false);
  skin(m_soundBtn, coreText(256), QStringLiteral("playback/Mute"));
  skin(m_stopBtn, coreText(269), QStringLiteral("playback/Stop"));
  skin(m_slowBtn, coreText(249), QStringLiteral("playback/Backward"));
  skin(m_fastBtn, coreText(82), QStringLiteral("playback/Forward"));
  skin(m_captureBtn, coreText(30), QStringLiteral("playback/Snap"));
  skin(m_singleBtn, coreText(247), QStringLiteral("playback/Single"));
  skin(m_recordBtn, coreText(207), QStringLiteral("playback/Record"));
  updateSpeed(Widget_LocalPlayback_Video::kNormalSpeed);
  m_video->setTimeControl(m_timeCtrl);
  // One-row mode: the time line shrinks to a single row, and a press on it counts for the window
  // set by setCurSelWnd().
  m_timeCtrl->setSearchChlNum(1);
}

void Widget_LocalPlayback_Fisheye::CreateConnection() {
  connect(m_playBtn, &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::playOrPause);
  connect(m_stopBtn, &QToolButton::clicked, this, [this] {
    m_video->stop();
    updateSpeed(Widget_LocalPlayback_Video::kNormalSpeed);
    setPlayOrPauseState(false);
  });
  connect(m_slowBtn, &QToolButton::clicked, this, [this] {
    m_video->slower();
    // Read after slower(), so the picture shows the step just reached, not the one before.
    updateSpeed(unsigned(m_video->slowStep()));
    setPlayOrPauseState(false);
  });
  connect(m_fastBtn, &QToolButton::clicked, this, [this] {
    m_video->faster();
    updateSpeed(unsigned(m_video->fastStep()));
    setPlayOrPauseState(false);
  });
  connect(m_singleBtn, &QToolButton::clicked, this, [this] {
    m_video->single();
    updateSpeed(10);
    setPlayOrPauseState(false);
  });
  connect(m_captureBtn, &QToolButton::clicked, m_video, &Widget_LocalPlayback_Video::capture);
  connect(m_soundBtn, &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::toggleSound);
  connect(m_recordBtn, &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::toggleRecord);
  connect(m_fisheyeBtn, &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::closePage);
  // The index is dropped: the page has a single video, which takes each seek.
  connect(m_timeCtrl, &Widget_LocalPlayback_TimeCtrl::SendChangePos, this,
          [this](QTime t, int) { m_video->changeVideoPlayTime(t); });
  connect(m_panel, &QVFisheyeModeWidget::setFisheyeModeReq, this, [this](FISHEYE_COMB_TYPE_E mode) {
    m_lastMode = mode;
    m_video->setFisheyeModeRsp(mode);
  });
  connect(m_video, &Widget_LocalPlayback_Video::fisheyeModeFrameChanged, this, [this] {
    // A changed frame gets the chosen layout again. Zero means there is no mode to send.
    if (m_lastMode != 0) m_video->setFisheyeModeRsp(m_lastMode);
  });
}

void Widget_LocalPlayback_Fisheye::SetCurPlayVideoInfo(Widget_LocalPlayback_Video* source) {
  if (source == nullptr) return;
  // Taken before openFisheyeMode(), which stops the source, so the list does not depend on what
  // the source does with its own.
  const QList<QVLocalPlayFile> files = source->recordFiles();
  source->openFisheyeMode();
  // Forgets the moment of an earlier visit, which would otherwise be sought in another window's
  // recordings.
  m_reached = QTime();
  m_video->setTimeControl(m_timeCtrl);
  // The time line files spans and pointers by window index. For a source with index 2 they go to
  // entry 2, which the single row then shows.
  m_video->setWndIndex(source->getWndIndex());
  // The one row shows the window's spans and pointer, whatever its index.
  m_timeCtrl->setCurSelWnd(source->getWndIndex());
  m_video->setCurChannel(source->getChannel());
  m_video->setFisheyeModeRecInfo(files);
  setPlayOrPauseState(true);
}

// Asks the window for its state instead of keeping a copy, so the stop, speed and step handlers
// need not report one.
void Widget_LocalPlayback_Fisheye::playOrPause() {
  switch (m_video->playState()) {
    case Widget_LocalPlayback_Video::Stopped:
      m_video->play();
      setPlayOrPauseState(true);
      break;
    case Widget_LocalPlayback_Video::Stepped:
      // Any result but zero is a failure; the speed picture and the button then stay as they are.
      if (m_video->normalPlay() != 0) return;
      updateSpeed(Widget_LocalPlayback_Video::kNormalSpeed);
      setPlayOrPauseState(true);
      break;
    case Widget_LocalPlayback_Video::Normal:
      m_video->pause(QStringLiteral("pause"));
      if (m_video->isPaused()) setPlayOrPauseState(false);
      break;
    default:
      break;
  }
}

void Widget_LocalPlayback_Fisheye::setPlayOrPauseState(unsigned char playing) {
  m_playPicture = playing ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play");
  skin(m_playBtn, playing ? coreText(178) : coreText(193), m_playPicture);
}

void Widget_LocalPlayback_Fisheye::updateSpeed(unsigned int code) {
  m_speedPicture = localSpeedPicture(int(code), true);
  m_speedBtn->setBorderImage(pngResUrl(m_speedPicture), 3, 48, 0, 0);
}

void Widget_LocalPlayback_Fisheye::toggleSound() {
  if (m_video->isSoundOn())
    m_video->closeSound();
  else
    m_video->openSound();
  // Asked again after the call, so the picture follows what the window really did even if the
  // sound could not be opened.
  if (m_video->isSoundOn())
    m_soundBtn->setBorderImage(pngResUrl(QStringLiteral("playback/Volume")), 3, 48, 6, 0);
  else
    skin(m_soundBtn, coreText(256), QStringLiteral("playback/Mute"));
}

void Widget_LocalPlayback_Fisheye::toggleRecord() {
  m_video->record();
  // The window decides whether a recording runs; the picture follows its answer, not the click.
  skin(m_recordBtn, coreText(207), m_video->isRecording() ? QStringLiteral("playback/Recording") : QStringLiteral("playback/Record"));
}

void Widget_LocalPlayback_Fisheye::closePage() {
  // The moment reached, read before the stop forgets it.
  m_video->SetTitelTime();
  const QString reached = m_video->currentTimeText();
  // Empty text does not parse and gives an invalid time, which the local playback page takes as
  // nothing to seek to.
  m_reached = QDateTime::fromString(reached, QStringLiteral("yyyy-MM-dd hh:mm:ss")).time();
  m_video->stop();
  m_panel->resetFishBtn();
  // Empties the row this visit filled, so the next one does not start with its spans.
  m_timeCtrl->ClearWndRecFile(m_video->getWndIndex());
  // Stays last: the receiver resumes the source window and reads reachedTime(), so this session
  // must be stopped and m_reached set by now.
  emit restoreRequest();
}
