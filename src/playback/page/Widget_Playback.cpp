/*
 * Joins channel choice, calendar, record search, time line and playback windows into one page.
 * Searches run in m_search and synchronous sessions in m_sync; both report back through signals
 * that this page turns into time-line rows, marks and button states. m_control is given both,
 * reaches the windows through ports and ends everything at once. m_bDevLogin, set while the
 * widgets are created, chooses between a device's channel boxes and the channel tree, and layout,
 * initialisation and connections read it, so they must follow in that order. m_bSyncPlay decides
 * which buttons are usable.
 */
#include "playback/page/Widget_Playback.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "playback/bar/Widget_Playback_Controlbar.h"
#include "playback/control/PagePlaybackControl.h"
#include "playback/control/SyncPlayback.h"
#include "playback/fisheye/Widget_Playback_Fisheye.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/options/Widget_Playback_Option.h"
#include "playback/options/Widget_Playback_Optionl.h"
#include "playback/page/PageWindowPort.h"
#include "playback/search/RecordSearch.h"
#include "playback/speed/Widget_Playback_PlayControl.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/timer/PlaybackTimer.h"
#include "playback/window/Widget_Playback_Video.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "ui_Widget_Playback.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/views/Widget_SearchBox.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace {

constexpr int kTextSearchConfig = 820;
constexpr int kTextSearch = 764;
constexpr int kTextSyncWhilePlaying = 823;
constexpr int kOptionWidth = 240;

int uiTypeOf(DeviceIteminfo* device);

}  // namespace

Widget_Playback::Widget_Playback(QWidget* parent) : QFrame(parent), ui(new Ui::Widget_Playback) {
  // A missing or non-positive configured count leaves the member's default in place.
  if (const int* count = GlobalArg::supportPlayBackWnd(); count != nullptr && *count > 0) m_nWndCount = *count;
  ui->setupUi(this);
  // The search and the synchronous session come first because the control is constructed with
  // both.
  m_search = new RecordSearch(nullptr, this);
  m_sync = new SyncPlayback(nullptr, this);
  m_control = new PagePlaybackControl(m_sync, m_search, this);
  CreateWidget();
  CreateIamgeWidget();
  CreateLayout();
  CreateImageLayout();
  InitWindows();
  InitImageWindows();
  CreateConnection();
}

Widget_Playback::~Widget_Playback() {
  // Sessions, searches and the synchronous session end with the page, even
  // when the shell did not stop them first.
  m_control->stopEverything();
  m_busy.stop();
  // Frees only the structure of pointers to the form; the widgets themselves are children of the
  // page. No code below may use ui, so it is set to null.
  delete ui;
  ui = nullptr;
  // These widgets were created without a parent, though a layout may have given them one since.
  // Deleting a child takes it out of its parent, so Qt does not delete it a second time.
  delete m_pTimeCtrl;
  m_pTimeCtrl = nullptr;
  delete m_pControlbar;
  m_pControlbar = nullptr;
  delete m_pLayoutMenu;
  m_pLayoutMenu = nullptr;
  // Deleted as its full class (its header above): it leaves the stacked
  // widget it lives in before the page's widgets are hidden and deleted.
  delete m_pFisheye;
  m_pFisheye = nullptr;
  delete m_pSearchBox;
  m_pSearchBox = nullptr;
  delete m_pTreeView;
  m_pTreeView = nullptr;
  delete m_pCalendar;
  m_pCalendar = nullptr;
  delete m_pPicTreeView;
  m_pPicTreeView = nullptr;
  delete m_pPicCalendar;
  m_pPicCalendar = nullptr;
  // The ports have no parent to delete them. They must outlast stopEverything() above, since the
  // control knows the windows through them.
  qDeleteAll(m_ports);
}

// The time line and the control bar have to exist before createWindows(), which hands both to
// every window. The login mode settled at the end decides which option panel is made.
void Widget_Playback::CreateWidget() {
  QVAppSettings* settings = QVAppSettings::instance();
  // Without settings the light background is used.
  const bool dark = settings != nullptr && settings->edition(QVEditionFlag::darkSkinEdition);
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(pal);
  // Qt paints a child widget's Window brush only with this switched on; the palette alone would
  // have no visible effect.
  setAutoFillBackground(true);

  m_pVideos = new Widget_Playback_Videos(nullptr);
  m_pTimeCtrl = new Widget_Playback_TimeCtrl(nullptr);
  m_pControlbar = new Widget_Playback_Controlbar(m_pVideos);
  m_pControlbar->setParent1(m_pVideos);
  m_pControlbar->hide();
  m_pPlayControl = new Widget_Playback_PlayControl(this);
  m_pPlayControl->setWindowFlags(Qt::Popup);
  m_pPlayControl->hide();
  ui->m_volWid->hide();
  connect(ui->m_volWid, &QvVolumeWidget::setVolumeReq, this, &Widget_Playback::setVolumeResp);
  connect(ui->m_volWid, &QvVolumeWidget::SoundControlReq, this, &Widget_Playback::setSoundResp);

  createWindows();

  m_pTreeView = new QvTreeView(nullptr);
  m_pTreeView->setFocusPolicy(Qt::NoFocus);
  m_pTreeView->setIconSize(QSize(24, 24));
  m_pTreeView->setChannelDragEnabled(true);
  // Only onTreeViewDoubleClicked opens and closes groups on a double click:
  // the view's built-in toggle is off, so the two never act on one click.
  m_pTreeView->setExpandsOnDoubleClick(false);
  m_pSearchBox = new Widget_SearchBox(nullptr);
  m_pCalendar = new QvCalendar(QDate::currentDate(), true, true, nullptr);

  // Four windows or fewer need no layout menu: its button is hidden and m_pLayoutMenu is not
  // created.
  if (m_nWndCount < 5) {
    ui->m_pBtnLayoutMenu->hide();
  } else {
    m_pLayoutMenu = new QVVideoScreenLayoutMenu(nullptr);
    m_pLayoutMenu->setLayoutNums(m_nWndCount);
    m_pLayoutMenu->hide();
    connect(ui->m_pBtnLayoutMenu, &QToolButton::clicked, this, &Widget_Playback::showLayoutMenu);
    connect(m_pLayoutMenu, &QVVideoScreenLayoutMenu::currentIndexChanged, this, &Widget_Playback::layoutMenuResponse);
  }

  m_bDevLogin = QVSessionState::loginType() != 0;
  // Only a device login whose device reports UI type 3 gets the embedded panel. Every other case,
  // a device login without a device included, gets the floating one.
  if (m_bDevLogin && uiTypeOf(Model_ServiceLocator::getDevForDevLogin()) == 3) {
    m_bOptionEmbedded = true;
    m_pOption = new Widget_Playback_Optionl(this);
  } else {
    m_pOption = new Widget_Playback_Option(this);
    m_pOption->setWindowFlags(Qt::Popup);
  }
  // An explicit hide: CreateLayout() has to call show() on the embedded panel, or it would stay
  // hidden inside the visible page.
  m_pOption->hide();
}

// Creates each window with its port and its connections. Index and list position start out equal,
// yet lookups go through getWndIndex(), so code should not take one for the other.
void Widget_Playback::createWindows() {
  for (int i = 0; i < m_nWndCount; ++i) {
    auto* w = new Widget_Playback_Video(this, this);
    w->setWndIndex(i);
    w->setTimeControl(m_pTimeCtrl);
    // Lets the control bar see the window's events before the window does.
    w->installEventFilter(m_pControlbar);
    w->hide();
    m_videos.append(w);
    m_ports.append(new PageWindowPort(w, m_pTimeCtrl));
    connect(w, &Widget_Playback_Video::mouseDoubleClickSignal, this, &Widget_Playback::mouseDoubleRes);
    connect(w, &Widget_Playback_Video::changeFramPosition, this, &Widget_Playback::changeFramPositionRsp);
    connect(w, &Widget_Playback_Video::searhRequest, this, &Widget_Playback::searchResponseByDrag);
    connect(w, &Widget_Playback_Video::curIndexChanged, this, &Widget_Playback::curIndexChangedRes);
    connect(w, &Widget_Playback_Video::updateVideoSpeed, this, &Widget_Playback::updateSpeed);
    // This one runs from the page to the windows: a speed label from m_sync is passed on by
    // updateSyncSpeed and reaches all of them.
    connect(this, &Widget_Playback::updateSyncSpeed, w, &Widget_Playback_Video::setSyncPlaySpeed);
    // The control bar follows a window's recording state in full screen only.
    connect(w, &Widget_Playback_Video::updateVideoRecord, this, [this](bool on) {
      if (m_bFullScreen) m_pControlbar->updateRecordState(on);
    });
    // A device's logout ended its searches; a channel's own logout ends the
    // day search of its window.
    connect(w, &Widget_Playback_Video::channelReleased, this, [this, w](devBase* device, bool wholeDevice) {
      if (wholeDevice)
        m_search->deviceLoggedOut(device);
      else
        m_search->windowClosed(w->getWndIndex());
    });
    connect(w, &Widget_Playback_Video::updatePbPlayState, this, &Widget_Playback::onWindowPlayStateChanged);
    // Ignored while any window still plays, so that its playback is not cut off.
    connect(w, &Widget_Playback_Video::otherClientPbNow, this, [this] {
      if (!anyWindowPlaying()) stopAll();
    });
  }
  // A list of derived pointers does not convert to a list of base pointers, so it is copied item
  // by item.
  QList<PlaybackWindowPort*> ports;
  for (PageWindowPort* p : m_ports) ports.append(p);
  m_control->setWindows(ports);
}

// Fills the left column according to the login mode: calendar, perhaps the options, and channel
// boxes for a device login; search box, tree and calendar otherwise. The right column gets the
// time line in both cases.
void Widget_Playback::CreateLayout() {
  auto* left = qobject_cast<QVBoxLayout*>(ui->m_pLeftFrame->layout());
  if (m_bDevLogin) {
    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    // Without a device the loop makes no boxes and the frame stays empty.
    const int count = device != nullptr ? int(device->m_channelNum) : 0;
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
      qvChannelData* ch = device->getDevRemoteChannel(i);
      // A channel without data still gets a box, labelled with its number counted from 1, so that
      // the list has no gaps.
      auto* box = new QCheckBox(ch != nullptr ? ch->itemName() : QString::number(i + 1), this);
      box->setChecked(false);
      connect(box, &QCheckBox::clicked, this, [this, box] { devChStateChange(box); });
      // The position in this list is the channel number, and getDevLoginCkChannel() depends on
      // that.
      m_devChBoxes.append(box);
      // Two columns: channel 0 goes to row 0, column 0, and channel 3 to row 1, column 1.
      grid->addWidget(box, i / 2, i % 2);
    }
    left->insertWidget(0, m_pCalendar);
    if (m_bOptionEmbedded) {
      left->addSpacing(5);
      // The layout moves the panel into the left frame. Changing the parent this way resets the
      // window flags, so the pop-up becomes an ordinary child widget.
      left->insertWidget(1, m_pOption);
      m_pOption->show();
      m_pOption->updateStreamRadio();
      // The options are permanently in view here, so the button that would open them has no use.
      ui->m_pSearchConfigLab->hide();
      ui->m_pBtnSearchConfig->hide();
    }
    m_pDevChFrame = new QFrame;
    auto* frameLayout = new QVBoxLayout(m_pDevChFrame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(5, 3, 0, 0);
    frameLayout->addLayout(grid);
    frameLayout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidget(m_pDevChFrame);
    left->setContentsMargins(0, 0, 0, 0);
    left->addSpacing(10);
    left->addWidget(scroll, 1);
    left->addStretch();
    // In device login the single play-control button takes the place of the slower, faster and
    // reverse buttons; the other branch does the opposite.
    ui->m_pBtnSlower->hide();
    ui->m_pBtnFaster->hide();
    ui->m_pBtnReverse->hide();
    ui->m_pBtnPlayControl->show();
  } else {
    auto* tree = new QVBoxLayout;
    tree->setContentsMargins(0, 0, 0, 0);
    tree->addWidget(m_pSearchBox);
    tree->addSpacing(3);
    tree->addWidget(m_pTreeView, 1);
    tree->addSpacing(3);
    left->insertLayout(0, tree, 1);
    left->addWidget(m_pCalendar);
    m_pOption->setFixedWidth(kOptionWidth);
    ui->m_pBtnSlower->show();
    ui->m_pBtnFaster->show();
    ui->m_pBtnReverse->show();
    ui->m_pBtnPlayControl->hide();
  }
  auto* bottom = new QVBoxLayout;
  bottom->addSpacing(10);
  bottom->addWidget(m_pTimeCtrl);
  ui->m_pLayoutRight->addLayout(bottom);
  SetScreenLayout(1);
}

// Sets texts, pictures and models. It relies on the widgets and m_bDevLogin from CreateWidget(),
// and ends with the buttons disabled because there are no recordings to play yet.
void Widget_Playback::InitWindows() {
  if (!m_bDevLogin) {
    // The checks belong to the channel tree, so a device login leaves them alone; without the
    // service the reset is skipped.
    if (auto* checks = Model_ServiceLocator::service<QVPlaybackChecksApi>()) checks->resetPlaybackChecks();
  }
  setButtonSkin(ui->m_pBtnDownload, coreText(73), "playback/Download");
  setButtonSkin(ui->m_pBtnClipVideo, QString(), "playback/Cut");
  setButtonSkin(ui->m_pBtnPlay, coreText(193), "playback/Play");
  setButtonSkin(ui->m_pBtnStop, coreText(269), "playback/Stop");
  setButtonSkin(ui->m_pBtnPlayControl, coreText(1056), "playback/faster_nor");
  setButtonSkin(ui->m_pBtnReverse, coreText(1132), "playback/Backward");
  setButtonSkin(ui->m_pBtnSlower, coreText(1131), "playback/slower");
  setButtonSkin(ui->m_pBtnFaster, coreText(1130), "playback/Forward");
  setButtonSkin(ui->m_pBtnPlaySingle, coreText(1057), "playback/Single");
  setButtonSkin(ui->m_pBtnSound, coreText(256), "playback/Mute");
  setButtonSkin(ui->m_pBtnPlayAll, coreText(1049), "preview/PlayAll");
  setButtonSkin(ui->m_pBtnStopAll, coreText(1050), "preview/StopAll");
  setButtonSkin(ui->m_pBtnFisheye, coreText(88), "fisheye/Fisheye");
  setButtonSkin(ui->m_pBtnLayoutMenu, coreText(119), "playback/layoutMenu");
  setButtonSkin(ui->m_pBtnFullScreen, coreText(99), "playback/Full");
  m_pSearchBox->hide();
  ui->m_pSearchConfigLab->setText(coreText(kTextSearchConfig));
  ui->m_pBtnSearch->setText(coreText(kTextSearch));

  if (m_bDevLogin) {
    ui->m_pRadioImage->hide();
    ui->m_pRadioVideo->hide();
    m_pTreeView->hide();
    ui->m_pBtnClipVideo->hide();
  } else {
    auto* proxy = new qvTreeModelProxy(true, this);
    proxy->setRexType(qvTreeModelProxy::rexChannels);
    proxy->setDynamicSortFilter(true);
    // Without a group model the proxy has no source and the tree is simply empty.
    if (QAbstractItemModel* model = Model_ServiceLocator::groupTree()) proxy->setSourceModel(model);
    m_pTreeProxy = proxy;
    m_pTreeView->setModel(proxy);
    m_pTreeView->setProxyModel(proxy);
    m_pTreeView->setChannelDragEnabled(true);
    if (auto* checks = Model_ServiceLocator::service<QVPlaybackChecksApi>()) {
      // If the service supplies no delegate, the view keeps the one it has.
      if (QAbstractItemDelegate* delegate = checks->makePlaybackDelegate(1, m_pTreeView))
        m_pTreeView->setItemDelegate(delegate);
    }
  }
  ui->m_pRadioVideo->setChecked(true);
  ui->m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
  ui->m_pBtnSearchConfig->setObjectName(QStringLiteral("tablebtn"));
  ui->m_pBtnSearch->setIcon(QIcon(pngResUrl(QStringLiteral("playback/SearchBtn"))));
  ui->m_pBtnSearchConfig->setIcon(QIcon(pngResUrl(QStringLiteral("playback/FilterBtn"))));
  ui->m_pVideosStackedWidget->addWidget(m_pVideos);
  initFisheye();
  setControlBtnEnable(false);
}

void Widget_Playback::setButtonSkin(QWidget* button, const QString& tip, const char* picture) {
  // The cast is unchecked: every button passed in has to be an SSToolButton in the form.
  auto* b = static_cast<SSToolButton*>(button);
  // An empty tip leaves the form's own tool tip, as for the clip button.
  if (!tip.isEmpty()) b->setToolTip(tip);
  b->setBorderImage(pngResUrl(QString::fromLatin1(picture)), 3, 48, 6, 0);
}

// Runs last, since it connects objects made by the earlier steps, the option panel among them.
// connectCommands() and CreateImageConnection() add the remaining connections.
void Widget_Playback::CreateConnection() {
  connect(ui->m_pBtnPlay, &QToolButton::clicked, this, &Widget_Playback::playOrPause);
  connect(ui->m_pBtnStop, &QToolButton::clicked, this, &Widget_Playback::stopVideo);
  connect(ui->m_pBtnPlayAll, &QToolButton::clicked, this, &Widget_Playback::playAll);
  connect(ui->m_pBtnStopAll, &QToolButton::clicked, this, &Widget_Playback::stopAll);
  connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &Widget_Playback::searchRecFilesByDay);
  connect(ui->m_pBtnFullScreen, &QToolButton::clicked, this, &Widget_Playback::FullScreen);
  connect(ui->m_pBtnSearchConfig, &QPushButton::clicked, this, &Widget_Playback::openSearchConfig);
  connect(ui->m_pBtnSound, &QToolButton::clicked, this, &Widget_Playback::onBtnSoundClicked);
  connect(m_pCalendar, &QvCalendar::dateChanged, this, &Widget_Playback::searchCalendarRecFilesByMonth);
  connect(m_pTreeView, &QTreeView::doubleClicked, this, &Widget_Playback::onTreeViewDoubleClicked);
  connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, this, &Widget_Playback::changePlayPos);
  connect(m_pTreeView, &QTreeView::clicked, this, &Widget_Playback::syncCurrentPlaybackVideo);
  connect(ui->m_pBtnPlaySingle, &QToolButton::clicked, this, &Widget_Playback::onBtnPlaySingleClicked);
  connect(ui->m_pBtnPlayControl, &QToolButton::clicked, this, &Widget_Playback::onBtnPlayControlClicked);
  connect(ui->m_pBtnReverse, &QToolButton::clicked, this, &Widget_Playback::reverseVideo);
  connect(ui->m_pBtnFaster, &QToolButton::clicked, this, &Widget_Playback::fasterVideo);
  connect(ui->m_pBtnSlower, &QToolButton::clicked, this, &Widget_Playback::slowerVideo);
  if (!m_bDevLogin) {
    // The model is known here only by a general type, so the connection is made by signature text.
    // A renamed signal or slot would still compile and fail only at run time.
    if (QObject* tree = Model_ServiceLocator::groupTree()) {
      // The group model tells which channel's playback box changed.
      connect(tree, SIGNAL(SendCkBoxChangeToPB(qvChannelData*)), this, SLOT(searchRecFilesByMonth(qvChannelData*)));
    }
  }
  connect(m_pVideos, &Widget_Playback_Videos::openFullscreenRequest, this, [this](bool on) { m_bFullScreen = on; });
  connect(m_pOption, &Widget_Playback_SearchConfig::changeRemotePlayBackWay, this,
          &Widget_Playback::changeRemotePlayBackWay);
  // Leaving full screen also brings the window grid to the front of the stack, whichever view was
  // shown there.
  connect(m_pVideos, &Widget_Playback_Videos::exitFullscreen, this, [this] {
    m_bFullScreen = false;
    ui->m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
  });
  connect(m_pPlayControl, &Widget_Playback_PlayControl::updatePlaySpeed, this,
          [this](quint8 code) { setVideoWndSpeed(code); });
  // Another operator logging on stops what the former one played.
  if (QObject* users = ServiceRegistry::instance().object<QVAccountModelApi>())
    connect(users, SIGNAL(curUserChangeSingal()), this, SLOT(stopAll()));
  connect(m_pVideos, &Widget_Playback_Videos::onVideoPlayStateChange, this, &Widget_Playback::onPlayStateOfGrid);
  connect(ui->m_pRadioVideo, &QRadioButton::clicked, this, [this] {
    ui->m_ptreestackedwidget->setCurrentWidget(ui->m_pVideoBack);
    ui->m_pshowstackedwidget->setCurrentWidget(ui->m_pVideoWidget);
  });
  connect(ui->m_pRadioImage, &QRadioButton::clicked, this, [this] {
    ui->m_ptreestackedwidget->setCurrentWidget(ui->m_pPicBack);
    ui->m_pshowstackedwidget->setCurrentWidget(ui->m_pPicWidget);
  });

  connect(m_search, &RecordSearch::waitStarted, this, &Widget_Playback::StartWaitForDialg);
  // Only the mode of the ended cycle is passed on; its two numbers are dropped.
  connect(m_search, &RecordSearch::cycleEnded, this, [this](int mode, int, int) { onCycleEnded(mode); });
  connect(m_search, &RecordSearch::rowCleared, this, &Widget_Playback::onRowCleared);
  connect(m_search, &RecordSearch::windowAssigned, this,
          [this](int window, const SearchTarget& target) { onWindowAssigned(window, target.node); });
  connect(m_search, &RecordSearch::recordFound, this, &Widget_Playback::onRecordFound);
  connect(m_search, &RecordSearch::monthMarksChanged, this, &Widget_Playback::onMonthMarks);
  // The search and the control signal their hints up; they show as the
  // one-at-a-time information toast.
  const auto inform = [](const QString& text) { QVNotice::show(QVNoticeType::Information, text); };
  connect(m_search, &RecordSearch::notice, this, inform);
  connect(m_sync, &SyncPlayback::started, this, &Widget_Playback::onSyncStarted);
  connect(m_sync, &SyncPlayback::stopped, this, &Widget_Playback::onSyncStopped);
  connect(m_sync, &SyncPlayback::speedLabelChanged, this, &Widget_Playback::updateSyncSpeed);
  connect(m_sync, &SyncPlayback::playStateChanged, this, &Widget_Playback::setPlayOrPauseState);
  connect(m_sync, &SyncPlayback::playTimeChanged, this, &Widget_Playback::onSyncClock);
  connect(m_control, &PagePlaybackControl::notice, this, inform);
  connectCommands();
  CreateImageConnection();
}

bool Widget_Playback::anyWindowPlaying() const {
  for (const Widget_Playback_Video* w : m_videos)
    if (w->m_bPlaying) return true;
  return false;
}

// Null when nothing is selected or the selected widget is not a playback window, so callers have
// to check.
Widget_Playback_Video* Widget_Playback::currentWindow() const {
  return qobject_cast<Widget_Playback_Video*>(m_pSelWnd);
}

// Gives -1 for a window that is not in the list. The const_cast only matches the list's element
// type; nothing is changed.
int Widget_Playback::positionOf(const Widget_Playback_Video* w) const {
  return m_videos.indexOf(const_cast<Widget_Playback_Video*>(w));
}

// Compares the windows' own indexes instead of using the number as a list position. Gives null
// when none matches.
Widget_Playback_Video* Widget_Playback::windowByIndex(int wndIndex) const {
  for (Widget_Playback_Video* w : m_videos)
    if (w->getWndIndex() == wndIndex) return w;
  return nullptr;
}

qvChannelData* Widget_Playback::getVideoChannel(int wndIndex) const {
  Widget_Playback_Video* w = windowByIndex(wndIndex);
  return w != nullptr ? w->getChannel() : nullptr;
}

qvChannelData* Widget_Playback::getDevLoginChannel(int n) const {
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  return device != nullptr ? device->getDevRemoteChannel(n) : nullptr;
}

// Channels come in box order. A checked box whose channel is missing is skipped, so the result can
// be shorter than the number of checked boxes.
QList<qvChannelData*> Widget_Playback::getDevLoginCkChannel() const {
  QList<qvChannelData*> out;
  for (int i = 0; i < m_devChBoxes.size(); ++i) {
    if (!m_devChBoxes[i]->isChecked()) continue;
    if (qvChannelData* ch = getDevLoginChannel(i)) out.append(ch);
  }
  return out;
}

// Gives 0 both without a selected window and for a window without recordings; callers use it to
// decide whether anything can be played.
int Widget_Playback::getCurVideoWndRecordFiles() const {
  Widget_Playback_Video* w = currentWindow();
  return w != nullptr ? m_pTimeCtrl->getAllRecFilesCount(w->getWndIndex()) : 0;
}

// Works in two passes: all eleven buttons first get one common state, then the selected window
// refines it. For example, with enable true, synchronous playback running and the window playing,
// the first pass turns everything off. The second turns play, stop, sound and the speed buttons
// back on, and download if the user may; clip, fisheye, single step and reverse stay off.
void Widget_Playback::setControlBtnEnable(bool enable) {
  const bool on = enable && !m_bSyncPlay;
  for (QWidget* b : {static_cast<QWidget*>(ui->m_pBtnPlay), static_cast<QWidget*>(ui->m_pBtnStop),
                     static_cast<QWidget*>(ui->m_pBtnSound), static_cast<QWidget*>(ui->m_pBtnDownload),
                     static_cast<QWidget*>(ui->m_pBtnClipVideo), static_cast<QWidget*>(ui->m_pBtnFisheye),
                     static_cast<QWidget*>(ui->m_pBtnPlaySingle), static_cast<QWidget*>(ui->m_pBtnPlayControl),
                     static_cast<QWidget*>(ui->m_pBtnReverse), static_cast<QWidget*>(ui->m_pBtnFaster),
                     static_cast<QWidget*>(ui->m_pBtnSlower)})
    b->setEnabled(on);
  if (!on) ui->m_volWid->hide();
  Widget_Playback_Video* w = currentWindow();
  if (enable && w != nullptr) {
    ui->m_pBtnPlay->setEnabled(true);
    ui->m_pBtnStop->setEnabled(true);
    QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
    // Download depends on the user's right for this channel and is off when no user rights are
    // available.
    ui->m_pBtnDownload->setEnabled(rights != nullptr && rights->isPermissionChannelDownRecord(w->getChannel()));
    const bool playing = w->m_bPlaying;
    if (!m_bSyncPlay) {
      ui->m_pBtnFisheye->setEnabled(playing);
      ui->m_pBtnPlaySingle->setEnabled(playing);
      ui->m_pBtnReverse->setEnabled(playing);
    }
    // In synchronous playback the speed buttons steer the common session.
    const bool speeds = m_bSyncPlay ? m_sync->isRunning() : playing;
    ui->m_pBtnPlayControl->setEnabled(speeds);
    ui->m_pBtnFaster->setEnabled(speeds);
    ui->m_pBtnSlower->setEnabled(speeds);
    ui->m_pBtnSound->setEnabled(playing);
    if (!playing) ui->m_volWid->hide();
  } else if (enable) {
    ui->m_pBtnPlay->setEnabled(false);
    ui->m_pBtnStop->setEnabled(false);
  }
  // In synchronous mode a request to disable still leaves play and stop usable while some window
  // plays, so that running playback can be paused or ended.
  if (!enable && m_bSyncPlay) {
    const bool playing = anyWindowPlaying();
    ui->m_pBtnPlay->setEnabled(playing);
    ui->m_pBtnStop->setEnabled(playing);
  }
}

// The switch has already flipped when this runs, and sync is its new state. The mode may change
// only while no window plays.
void Widget_Playback::changeRemotePlayBackWay(bool sync) {
  if (anyWindowPlaying()) {
    QVNotice::show(QVNoticeType::Information, coreText(kTextSyncWhilePlaying));
    // Puts the switch back: turned on, sync is true and the switch is set to false again. It is
    // set without a signal, so this method is not entered a second time.
    m_pOption->setRemotePlayWay(!sync);
    return;
  }
  // Must be set before setControlBtnEnable() below, which reads it to choose the button states.
  m_bSyncPlay = sync;
  ui->m_pBtnPlayAll->setEnabled(!sync);
  ui->m_pBtnStopAll->setEnabled(!sync);
  ui->m_pBtnFisheye->setEnabled(!sync);
  m_pControlbar->setSyncPlay(sync);
  setPlayOrPauseState(0, 0);
  // The windows keep their own copy of the mode, so all of them have to be told.
  for (Widget_Playback_Video* w : m_videos) w->m_bSyncPlay = sync;
  setControlBtnEnable(currentWindow() != nullptr && getCurVideoWndRecordFiles() > 0);
  m_pVideos->setCurPlayMode(sync);
}

// Every window's state change arrives here, but the clean-up waits until the last window has
// stopped.
void Widget_Playback::onWindowPlayStateChanged() {
  if (anyWindowPlaying()) return;
  if (m_sync->isRunning()) m_sync->stop();
  m_bPaused = false;
  m_pCalendar->setEnabled(true);
  // A device logout released the last playing window. The calendar keeps
  // the marks of the channels still checked: clearing every mark would
  // refuse the next day search (no recordings this month) on days the
  // operator still sees recorded, until the month was searched again.
  QSet<qint64> keys;
  for (qvChannelData* ch : checkedChannels())
    if (ch != nullptr) keys.insert(targetOf(ch).key);
  // Drops the day marks of all other channels from the search; the next line shows what is left.
  m_search->keepChannelDays(keys);
  onMonthMarks(m_search->markedDays());
  setPlayOrPauseState(0, 0);
}

// The calendar is locked while a window plays, so the day cannot change under it. When one window
// stops while others go on, nothing changes.
void Widget_Playback::onPlayStateOfGrid(bool playing) {
  if (playing) {
    m_pCalendar->setEnabled(false);
  } else if (!anyWindowPlaying()) {
    m_pCalendar->setEnabled(true);
    setSoundButtonOff();
  }
}

void Widget_Playback::FullScreen() {
  m_bFullScreen = true;
  m_pVideos->doFullscreen();
}

void Widget_Playback::openSearchConfig() {
  // A pop-up is placed in screen coordinates, so both points are mapped to global ones first.
  const QPoint left = ui->m_pshowstackedwidget->mapToGlobal(QPoint(0, 0));
  const QPoint bottom = ui->m_pBtnSearchConfig->mapToGlobal(QPoint(0, ui->m_pBtnSearchConfig->height()));
  // The panel's lower edge lines up with the button's: with the button's bottom at 700 and a panel
  // 300 high, its top is at 400.
  m_pOption->move(left.x(), bottom.y() - m_pOption->height());
  if (m_bOptionShown) {
    m_pOption->hide();
  } else {
    // Done before each opening, because the settings may have come to allow the sub stream since
    // the last one.
    m_pOption->updateStreamRadio();
    m_pOption->show();
  }
  m_bOptionShown = !m_bOptionShown;
}

// Opening the volume panel needs a playing window; closing it works whether the window plays or
// not.
void Widget_Playback::onBtnSoundClicked() {
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  if (ui->m_volWid->isHidden()) {
    if (!w->m_bPlaying) return;
    ui->m_volWid->show();
    m_bVolumeShown = true;
  } else {
    ui->m_volWid->hide();
    m_bVolumeShown = false;
  }
}

void Widget_Playback::StartWaitForDialg() {
  // A further search started while the indicator is up keeps the one already shown.
  if (m_busy.isShown()) return;
  // The search closes it when its cycle ends (or times out).
  m_busy.show(nullptr, ui->m_pVideosStackedWidget->mapToGlobal(ui->m_pVideosStackedWidget->rect().center()));
}

void Widget_Playback::StopWaitForDialg() { m_busy.stop(); }

// The sessions end first and the display is reset afterwards. With clearRows false the rows found
// stay in the time line, so they can be played again without a new search.
void Widget_Playback::stopAllPlayBack(bool clearRows) {
  // Every window stops, not only the current one, and so do the
  // synchronous session and the record searches.
  m_control->stopEverything();
  StopWaitForDialg();
  m_bPaused = false;
  setPlayOrPauseState(0, 0);
  setSoundButtonOff();
  if (clearRows) {
    for (Widget_Playback_Video* w : m_videos) m_pTimeCtrl->ClearWndRecFile(w->getWndIndex());
  }
  // Without rows nothing can be played: the window buttons follow.
  if (clearRows) setControlBtnEnable(false);
  // The calendar was locked while playing, so it is released here and does not depend on a later
  // signal from the windows.
  m_pCalendar->setEnabled(true);
  ui->m_pBtnSearch->setEnabled(true);
}

// With stop false nothing happens. In synchronous mode the stop goes through stopVideo(),
// otherwise stopAll() stops the windows.
void Widget_Playback::openOrCloseSoundForPageChange(bool stop) {
  if (!stop) return;
  if (m_bSyncPlay)
    stopVideo();
  else
    stopAll();
  Widget_Playback_Video* w = currentWindow();
  if (w != nullptr && w->getChannel() != nullptr) setSoundButtonOff();
}

namespace {

// Gives 0 without a device or its parameters, which makes CreateWidget() choose the floating
// options. It is declared at the top because that use comes before this definition.
int uiTypeOf(DeviceIteminfo* device) {
  return device != nullptr && device->m_paramWrap != nullptr ? device->m_paramWrap->getDevUIType() : 0;
}

}  // namespace
