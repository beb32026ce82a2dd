// The local playback page's frame: its controls, the windows and their
// layouts, the tree, and the searches' side of the windows.
#include "localplayback/playback/Widget_LocalPlayback.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "localplayback/playback/QVLocalPlaybackSearch.h"
#include "localplayback/playback/Widget_LocalPlayback_Controlbar.h"
#include "localplayback/playback/Widget_LocalPlayback_Fisheye.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/playback/Widget_LocalPlayback_Videos.h"
#include "localplayback/playback/qvLocalTreeModel.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"
#include "widgets/views/ItemWidths.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace {

// Text numbers that InitWindows() hands to coreText() for the search row under the calendar.
constexpr int kTextLocalSearchConfig = 820;
constexpr int kTextLocalSearch = 764;
// Kind of delegate the page asks QVPlaybackChecksApi for when it fills the tree.
constexpr int kLocalPlaybackDelegate = 2;

// Without a settings object every edition counts as off, so the page then takes the light
// background and hides its fisheye button.
bool pageEdition(QVEditionFlag flag) {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(flag);
}

}  // namespace

// The four steps depend on their order. CreateLayout() places the widgets CreateWidget() made and
// already selects a window, InitWindows() dresses the buttons and fills the tree, and
// CreateConnection() comes last, so the page's own controls trigger nothing while they are being
// set up. The windows are the exception: CreateWidget() connects them as it makes them.
Widget_LocalPlayback::Widget_LocalPlayback(QWidget* parent) : QFrame(parent) {
  // A null pointer or a count of zero or less keeps the default of 16 from the header. The count
  // therefore stays above zero, which SetScreenLayout() relies on when it falls back to window 0.
  if (const int* windows = GlobalArg::supportPlayBackWnd(); windows != nullptr && *windows > 0) m_nWndCount = *windows;
  CreateWidget();
  CreateLayout();
  InitWindows();
  CreateConnection();
}

Widget_LocalPlayback::~Widget_LocalPlayback() {
  // Playback has to stop while the windows still exist, since the call works on them.
  stopAllPlayBack(true);
  // The windows go before the grid and the time line they name.
  qDeleteAll(m_videos);
  // qDeleteAll() leaves the deleted pointers in the list. The list and the current window are
  // emptied so that nothing called later in the teardown follows them.
  m_videos.clear();
  m_pSelWnd = nullptr;
}

// Looks through all descendants for the name given in makeButton(). A name that is not there, or
// belongs to another widget class, gives null.
SSToolButton* Widget_LocalPlayback::button(const char* objectName) const {
  return findChild<SSToolButton*>(QLatin1String(objectName));
}

// Creation order matters here: the time line, the grid and the floating control bar must exist
// before the window loop, which hands them to each window, and the search comes last because it
// works on the finished windows.
void Widget_LocalPlayback::CreateWidget() {
  resize(1055, 600);
  m_pTreeView = new QvTreeView(this);
  m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
  m_pTreeView->setIconSize(QSize(24, 24));
  m_pTreeView->setFocusPolicy(Qt::NoFocus);
  m_pTreeView->setChannelDragEnabled(true);
  m_pTreeView->setHeaderHidden(true);
  m_pCalendar = new QvCalendar(QDate::currentDate(), true, true, this);
  m_pTimeCtrl = new Widget_LocalPlayback_TimeCtrl(this, m_nWndCount);
  m_pVideosStackedWidget = new QStackedWidget(this);
  m_pVideosStackedWidget->setObjectName(QStringLiteral("m_pVideosStackedWidget"));
  m_pVideos = new Widget_LocalPlayback_Videos(m_pVideosStackedWidget);
  m_pLayoutManager = QVVideoScreenLayoutManager::instance();
  // A child of the grid, hidden at first. It watches every window through the event filter
  // installed in the loop below, and connectWindow() passes it the recording state in full screen.
  m_pWndControlBar = new Widget_LocalPlayback_Controlbar(m_pVideos);
  m_pWndControlBar->hide();
  m_pFisheye = new Widget_LocalPlayback_Fisheye(m_pVideosStackedWidget);

  m_pControlBar = new QFrame(this);
  m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
  m_pControlBar->setFixedHeight(60);
  m_pControlBar->setAutoFillBackground(true);
  // Takes the member pointer by reference so that one call both creates the button and stores it.
  // The object name repeats the member name, and button() finds it by that name.
  auto makeButton = [this](SSToolButton*& b, const char* name, int icon) {
    b = new SSToolButton(m_pControlBar);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(icon, icon));
    // Buttons with 32-pixel icons get a fixed 48 by 48 square; those with 30-pixel icons leave
    // their size to the layout.
    if (icon == 32) b->setFixedSize(48, 48);
  };
  makeButton(m_pBtnPlay, "m_pBtnPlay", 30);
  makeButton(m_pBtnStop, "m_pBtnStop", 30);
  makeButton(m_pBtnPlayControl, "m_pBtnPlayControl", 30);
  makeButton(m_pBtnSlower, "m_pBtnSlower", 30);
  makeButton(m_pBtnFaster, "m_pBtnFaster", 30);
  makeButton(m_pBtnPlaySingle, "m_pBtnPlaySingle", 30);
  makeButton(m_pBtnSound, "m_pBtnSound", 30);
  makeButton(m_pBtnPlayAll, "m_pBtnPlayAll", 32);
  makeButton(m_pBtnStopAll, "m_pBtnStopAll", 32);
  makeButton(m_pBtnFisheye, "m_pBtnFisheye", 32);
  makeButton(m_pBtnLayoutMenu, "m_pBtnLayoutMenu", 32);
  makeButton(m_pBtnFullScreen, "m_pBtnFullScreen", 32);
  m_pBtnPlay->setCheckable(true);
  m_pBtnStop->setCheckable(true);
  m_pBtnStopAll->setCheckable(true);
  m_volWid = new QvVolumeWidget(m_pControlBar);
  m_volWid->setObjectName(QStringLiteral("m_volWid"));
  m_volWid->hide();

  // Window index and list position are both i. The searches address windows by index and
  // SetScreenLayout() by position, so reordering m_videos would separate the two. The page is the
  // first parent; a layout moves the windows it shows into the grid.
  for (int i = 0; i < m_nWndCount; ++i) {
    auto* w = new Widget_LocalPlayback_Video(this, this);
    w->setWndIndex(i);
    w->setTimeControl(m_pTimeCtrl);
    w->installEventFilter(m_pWndControlBar);
    connectWindow(w);
    m_videos.append(w);
  }
  // With four windows or fewer there is no layout menu and m_pLayoutMenu stays null. InitWindows()
  // then hides the menu button, and everything that uses the menu tests the pointer first.
  if (m_nWndCount > 4) {
    m_pLayoutMenu = new QVVideoScreenLayoutMenu(this);
    m_pLayoutMenu->setWindowFlags(Qt::Popup);
    m_pLayoutMenu->setLayoutNums(m_nWndCount);
    m_pLayoutMenu->hide();
  }
  // The page passes itself as the QVLocalPlaybackWindows interface. It inherits that privately, so
  // the conversion works inside the class only and other code cannot reach assign() or takeFiles()
  // through the page.
  m_search = new QVLocalPlaybackSearch(m_pCalendar, this, m_pVideosStackedWidget, this);
}

void Widget_LocalPlayback::CreateLayout() {
  m_pMainLayout = new QHBoxLayout(this);
  m_pMainLayout->setObjectName(QStringLiteral("horizontalLayout"));
  m_pMainLayout->setSpacing(3);
  m_pMainLayout->setContentsMargins(3, 3, 3, 3);

  m_pLayoutLeft = new QFrame(this);
  m_pLayoutLeft->setObjectName(QStringLiteral("m_pLayoutLeft"));
  m_pLayoutLeft->setMinimumWidth(210);
  auto* left = new QVBoxLayout(m_pLayoutLeft);
  left->setContentsMargins(0, 0, 0, 0);
  m_pLeftFrame = new QFrame(m_pLayoutLeft);
  m_pLeftFrame->setObjectName(QStringLiteral("m_pLeftFrame"));
  auto* leftFrame = new QVBoxLayout(m_pLeftFrame);
  leftFrame->setContentsMargins(0, 3, 0, 3);
  leftFrame->addWidget(m_pTreeView, 1);
  leftFrame->addWidget(m_pCalendar);
  left->addWidget(m_pLeftFrame, 1);
  auto* searchRow = new QHBoxLayout;
  m_pSearchConfigLab = new QLabel(m_pLayoutLeft);
  m_pSearchConfigLab->setObjectName(QStringLiteral("m_pSearchConfigLab"));
  m_pBtnSearchConfig = new QPushButton(m_pLayoutLeft);
  m_pBtnSearchConfig->setObjectName(QStringLiteral("tablebtn"));
  m_pBtnSearch = new QPushButton(m_pLayoutLeft);
  m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
  m_pBtnSearch->setMinimumHeight(25);
  // The label and the settings button keep their place in the row but stay hidden; a hidden widget
  // takes no room in a layout, so the Search button fills the whole width.
  m_pSearchConfigLab->hide();
  m_pBtnSearchConfig->hide();
  searchRow->addWidget(m_pSearchConfigLab);
  searchRow->addWidget(m_pBtnSearchConfig);
  searchRow->addWidget(m_pBtnSearch, 1);
  left->addLayout(searchRow);

  auto* right = new QVBoxLayout;
  right->setObjectName(QStringLiteral("m_pLayoutRight"));
  right->setSpacing(0);
  m_pVideosStackedWidget->addWidget(m_pVideos);
  m_pVideosStackedWidget->addWidget(m_pFisheye);
  // The stack shows either the grid or the fisheye page, and isFisheyeShown() tells the two apart
  // by the current widget alone.
  m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
  right->addWidget(m_pVideosStackedWidget, 1);
  auto* bar = new QHBoxLayout(m_pControlBar);
  bar->setContentsMargins(6, 0, 6, 0);
  // The casts give all entries one type, which the braced list needs because the buttons and the
  // volume widget are different classes.
  for (QWidget* b : {static_cast<QWidget*>(m_pBtnPlay), static_cast<QWidget*>(m_pBtnStop),
                     static_cast<QWidget*>(m_pBtnPlayControl), static_cast<QWidget*>(m_pBtnSlower),
                     static_cast<QWidget*>(m_pBtnFaster), static_cast<QWidget*>(m_pBtnPlaySingle),
                     static_cast<QWidget*>(m_pBtnSound), static_cast<QWidget*>(m_volWid)})
    bar->addWidget(b);
  // The three stretches split the bar into the current window's buttons on the left, the ones for
  // all windows in the middle, and layout and full screen towards the right.
  bar->addStretch(1);
  bar->addWidget(m_pBtnPlayAll);
  bar->addWidget(m_pBtnStopAll);
  bar->addWidget(m_pBtnFisheye);
  bar->addStretch(1);
  bar->addWidget(m_pBtnLayoutMenu);
  bar->addWidget(m_pBtnFullScreen);
  bar->addStretch(1);
  right->addWidget(m_pControlBar);
  right->addSpacing(10);
  right->addWidget(m_pTimeCtrl);

  // The sides share the width 1 to 4. At the starting width of 1055, margins and spacing leave
  // 1046, a fifth of which is about 209, so the left panel's minimum of 210 already decides there.
  m_pMainLayout->addWidget(m_pLayoutLeft, 1);
  m_pMainLayout->addLayout(right, 4);
  // Must follow the creation of the windows and the time line, as it uses both. m_nCurLayout is
  // still -1, so the test for an unchanged layout does not stop this first call.
  SetScreenLayout(1);
}

// An empty tip leaves the present tool tip alone, so a picture can be changed without naming the
// tip again.
void Widget_LocalPlayback::setButtonSkin(SSToolButton* b, const QString& tip, const QString& picture) {
  if (!tip.isEmpty()) b->setToolTip(tip);
  b->setBorderImage(pngResUrl(picture), 3, 48, 6, 0);
}

void Widget_LocalPlayback::InitWindows() {
  setAutoFillBackground(true);
  // The local variable hides the member function of the same name, hence the explicit this.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, pageEdition(QVEditionFlag::darkThemeEdition) ? QColor(35, 43, 48)
                                                                                  : QColor(245, 247, 248));
  setPalette(palette);
  setPlayOrPauseState(0, Stopped);
  setButtonSkin(m_pBtnStop, coreText(269), QStringLiteral("playback/Stop"));
  m_pBtnPlayControl->setToolTip(coreText(1056));
  updateSpeedIcon(Widget_LocalPlayback_Video::kNormalSpeed);
  m_pBtnPlayControl->hide();
  setButtonSkin(m_pBtnSlower, coreText(1131), QStringLiteral("playback/slower"));
  setButtonSkin(m_pBtnFaster, coreText(1130), QStringLiteral("playback/Forward"));
  setButtonSkin(m_pBtnPlaySingle, coreText(1057), QStringLiteral("playback/Single"));
  setButtonSkin(m_pBtnPlayAll, coreText(1049), QStringLiteral("preview/PlayAll"));
  setButtonSkin(m_pBtnStopAll, coreText(1050), QStringLiteral("preview/StopAll"));
  setButtonSkin(m_pBtnFisheye, coreText(88), QStringLiteral("fisheye/Fisheye"));
  setButtonSkin(m_pBtnLayoutMenu, coreText(119), QStringLiteral("playback/layoutMenu"));
  setButtonSkin(m_pBtnFullScreen, coreText(99), QStringLiteral("playback/Full"));
  // The picture name is kept in a member as well because soundPicture() reports it; the button
  // itself is only given the resource made from it.
  m_soundPicture = QStringLiteral("playback/Mute");
  setButtonSkin(m_pBtnSound, QString(), m_soundPicture);
  m_pSearchConfigLab->setText(coreText(kTextLocalSearchConfig));
  m_pBtnSearch->setText(coreText(kTextLocalSearch));
  if (m_pLayoutMenu == nullptr) m_pBtnLayoutMenu->hide();

  // The service may be absent. The page then skips the reset of the ticks and the special
  // delegate, and checkedChannels() returns an empty list.
  auto* checks = Model_ServiceLocator::service<QVPlaybackChecksApi>();
  if (QVSessionState::loginType() == QVSessionState::kAccountLogin && checks != nullptr)
    checks->resetLocalPlaybackChecks();
  m_pTreeProxy = new qvTreeModelProxy(true, this);
  m_pTreeProxy->setRexType(qvTreeModelProxy::rexChannels);
  m_pTreeProxy->setDynamicSortFilter(true);
  // The tree shows the group model only through the filtering proxy. Without a group model the
  // proxy has no source and the tree stays empty.
  if (QAbstractItemModel* model = Model_ServiceLocator::groupTree()) m_pTreeProxy->setSourceModel(model);
  // The view gets the same proxy through both calls; whoever replaces the proxy has to change
  // both.
  m_pTreeView->setModel(m_pTreeProxy);
  m_pTreeView->setProxyModel(m_pTreeProxy);
  // A 40-character channel name is wider than the 205-pixel panel: names
  // keep to the panel, shortened in the middle, whole in their tool tip.
  qvItemWidths::keepNamesInPanel(*m_pTreeView);
  if (checks != nullptr) {
    // When no delegate comes back, the view keeps the one it has.
    if (QAbstractItemDelegate* delegate = checks->makePlaybackDelegate(kLocalPlaybackDelegate, m_pTreeView))
      m_pTreeView->setItemDelegate(delegate);
  }
  // The copy of the groups that record locally is filled with the page,
  // though the page's tree shows the group tree.
  if (auto* local = qobject_cast<qvLocalTreeModel*>(Model_ServiceLocator::serviceObject<qvLocalTreeModel>()))
    local->setupModelData();
  if (!pageEdition(QVEditionFlag::fisheyeEdition)) m_pBtnFisheye->hide();
  // No window has files yet, so the playback buttons start disabled. onDaySearchFinished() decides
  // on them again after each search.
  setControlBtnEnable(false);
}

void Widget_LocalPlayback::CreateConnection() {
  connect(m_pBtnPlay, &QToolButton::clicked, this, &Widget_LocalPlayback::playOrPause);
  connect(m_pBtnStop, &QToolButton::clicked, this, &Widget_LocalPlayback::stopVideo);
  connect(m_pBtnSound, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnSoundClicked);
  connect(m_pBtnPlayAll, &QToolButton::clicked, this, &Widget_LocalPlayback::playAllVideo);
  connect(m_pBtnStopAll, &QToolButton::clicked, this, &Widget_LocalPlayback::stopAllVideo);
  connect(m_pBtnFullScreen, &QToolButton::clicked, this, &Widget_LocalPlayback::FullScreen);
  connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_LocalPlayback::onBtnSearchClicked);
  connect(m_pBtnPlaySingle, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnPlaySingleClicked);
  connect(m_pBtnFaster, &QToolButton::clicked, this, &Widget_LocalPlayback::fasterVideo);
  connect(m_pBtnSlower, &QToolButton::clicked, this, &Widget_LocalPlayback::slowerVideo);
  connect(m_pBtnFisheye, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnFisheyeClicked);
  if (m_pLayoutMenu != nullptr) {
    connect(m_pBtnLayoutMenu, &QToolButton::clicked, this, &Widget_LocalPlayback::showLayoutMenu);
    connect(m_pLayoutMenu, &QVVideoScreenLayoutMenu::currentIndexChanged, this,
            &Widget_LocalPlayback::layoutMenuResponse);
  }
  connect(m_volWid, &QvVolumeWidget::setVolumeReq, this, &Widget_LocalPlayback::setVolumeResp);
  connect(m_volWid, &QvVolumeWidget::SoundControlReq, this, &Widget_LocalPlayback::setSoundResp);
  // Carries a time of day together with a window index, so a move on the time line names the
  // window it is meant for.
  connect(m_pTimeCtrl, &Widget_LocalPlayback_TimeCtrl::SendChangePos, this, &Widget_LocalPlayback::changePlayPos);
  connect(m_pCalendar, &QvCalendar::dateChanged, this, &Widget_LocalPlayback::searchCalendarRecFilesByMonth);
  connect(m_pTreeView, &QTreeView::clicked, this, &Widget_LocalPlayback::syncCurrentPlaybackVideo);
  // The group tree is known here only by a base type, so the connection goes by signature text. A
  // changed name or argument type on either side still compiles and fails only at run time with a
  // warning, and the receiver must stay declared as a slot.
  if (QObject* tree = Model_ServiceLocator::groupTree()) {
    connect(tree, SIGNAL(localPbMonthSearchReq(qvChannelData*, bool)), this,
            SLOT(onLocalPbMonthSearchReq(qvChannelData*, bool)));
  }
  connect(m_pFisheye, &Widget_LocalPlayback_Fisheye::restoreRequest, this, &Widget_LocalPlayback::quitFisheyeMode);
  connect(m_pVideos, &Widget_LocalPlayback_Videos::onVideoPlayStateChange, this,
          &Widget_LocalPlayback::onGridPlayStateChange);
  // The grid reports the end of full screen itself. Clearing the flag also stops connectWindow()
  // from sending recording states to the floating control bar.
  connect(m_pVideos, &Widget_LocalPlayback_Videos::exitFullscreen, this, [this] {
    m_bFullScreen = false;
    m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
  });
  // The menu's fisheye entry opens the fisheye page as the button does.
  connect(m_pVideos, &Widget_LocalPlayback_Videos::openFisheyeRequest, this, &Widget_LocalPlayback::onBtnFisheyeClicked);
  // The time line must learn the searched day before the signal goes out: the windows are
  // connected directly and put their files on it during the emit.
  connect(m_search, &QVLocalPlaybackSearch::resetTimeCtrlBarRequest, this, [this] {
    m_pTimeCtrl->setSearchDay(m_search->searchedDay());
    emit resetTimeCtrlBarRequest();
  });
  // The Search button follows the running state, so a second click cannot start another day search
  // while one is under way.
  connect(m_search, &QVLocalPlaybackSearch::searchRunning, this, [this](bool running) { m_pBtnSearch->setEnabled(!running); });
  connect(m_search, &QVLocalPlaybackSearch::daySearchFinished, this, &Widget_LocalPlayback::onDaySearchFinished);
  // Another operator logging on stops what the former one played.
  if (QObject* users = ServiceRegistry::instance().object<QVAccountModelApi>())
    connect(users, SIGNAL(curUserChangeSingal()), this, SLOT(stopAllVideo()));
}

// Called once for each window as it is created. A second call for the same window would double its
// connections, and each of its signals would then be handled twice.
void Widget_LocalPlayback::connectWindow(Widget_LocalPlayback_Video* w) {
  connect(w, &Widget_LocalPlayback_Video::mouseDoubleClickSignal, this, &Widget_LocalPlayback::mouseDoubleRes);
  connect(w, &Widget_LocalPlayback_Video::curIndexChanged, this, &Widget_LocalPlayback::curIndexChangedRes);
  connect(w, &Widget_LocalPlayback_Video::updateVideoSpeed, this, &Widget_LocalPlayback::updateSpeed);
  connect(w, &Widget_LocalPlayback_Video::doDragSearchPlay, this, &Widget_LocalPlayback::playDragVideo);
  connect(w, &Widget_LocalPlayback_Video::dragSearhRequest, this, &Widget_LocalPlayback::dragSearhRespone);
  // The floating bar is told of recording changes only in full screen; at other times the signal
  // is ignored.
  connect(w, &Widget_LocalPlayback_Video::updateVideoRecord, this, [this](bool recording) {
    if (m_bFullScreen) m_pWndControlBar->updateRecordState(recording);
  });
  connect(w, &Widget_LocalPlayback_Video::curWndPlayFileEnd, this, &Widget_LocalPlayback::onWindowFileEnd);
  connect(w, &Widget_LocalPlayback_Video::repairFileFinish, this, &Widget_LocalPlayback::onRepairFinished);
  // One page signal reaches every window, so the search needs no knowledge of the windows' own
  // slots.
  connect(this, &Widget_LocalPlayback::resetTimeCtrlBarRequest, w, &Widget_LocalPlayback_Video::resetTimeCtrlBarRespone);
}

// Rebuilds the grid from a layout plan. The windows themselves are kept and only moved between the
// page and the grid, so their channels and file lists are not touched here.
void Widget_LocalPlayback::SetScreenLayout(int layout) {
  // Layout 0 is exempt because it shows the selected window alone: the number may be the same
  // while the window to show is another.
  if (layout != 0 && layout == m_nCurLayout) return;
  const QVVideoScreenLayout* plan = m_pLayoutManager->getLayout(layout);
  // An unknown layout, or one with more windows than the page has, is refused before anything is
  // changed, so the old grid stays whole.
  if (plan == nullptr || plan->count() > m_videos.size()) return;
  m_pTimeCtrl->setSearchChlNum(layout == 1 ? Widget_LocalPlayback_TimeCtrl::kFourRows : 1);
  // All windows are hidden first and only those placed below are shown again. Going from nine
  // windows to four thus leaves the other five hidden.
  for (Widget_LocalPlayback_Video* w : m_videos) w->hide();
  // The old layout has to be deleted, not just emptied, because QWidget::setLayout() does not
  // replace a layout that is still installed. takeAt() hands over the item, which is deleted here,
  // while its widget lives on and returns to the page.
  if (QLayout* old = m_pVideos->layout()) {
    while (QLayoutItem* item = old->takeAt(0)) {
      if (QWidget* widget = item->widget(); widget != nullptr && widget->parentWidget() != this)
        widget->setParent(this);
      delete item;
    }
    delete old;
  }
  auto* grid = new QGridLayout;
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setSpacing(1);
  unsigned char rows = 0;
  unsigned char columns = 0;
  plan->dimension(rows, columns);
  int next = 0;
  // The single layout begins at the selected window and the others at window 0. With window 5
  // selected, next starts at 5 and window 5 fills the cell; if the selected window is not in the
  // list, qMax() turns the -1 into 0.
  if (layout == 0 && m_pSelWnd != nullptr) next = qMax(0, m_videos.indexOf(m_pSelWnd));
  for (unsigned char r = 0; r < rows; ++r) {
    for (unsigned char c = 0; c < columns; ++c) {
      const int span = plan->cellSize(r, c);
      // A span of 0 places no window and uses none up. The second test guards the list's end,
      // which layout 0 can reach because it may start at the last window.
      if (span == 0 || next >= m_videos.size()) continue;
      Widget_LocalPlayback_Video* w = m_videos.at(next++);
      w->setParent(m_pVideos);
      // The span counts for rows and columns alike: a span of 2 at row 0, column 0 covers rows 0
      // to 1 and columns 0 to 1.
      grid->addWidget(w, r, c, span, span);
      // Needed even for a window that was visible before, since it was hidden above and
      // setParent() hides a widget too.
      w->show();
    }
  }
  if (layout == 0) {
    // next has moved past the window just placed, so next - 1 is that window. If no cell took one
    // and next is 0, value(-1) gives null and nothing is selected.
    if (Widget_LocalPlayback_Video* only = m_videos.value(next - 1)) only->setSelected(true);
  } else {
    const int p = m_pSelWnd != nullptr ? qMax(0, m_videos.indexOf(m_pSelWnd)) : 0;
    // Highest position that may stay selected: 3 in layout 1, 8 in layout 4, otherwise 0. With
    // window 5 selected, layout 4 keeps it, while layout 1 selects window 0 so that the current
    // window is not a hidden one.
    const int limit = layout == 1 ? 3 : layout == 4 ? 8 : 0;
    m_videos.at(p <= limit ? p : 0)->setSelected(true);
  }
  for (int r = 0; r < rows; ++r) grid->setRowStretch(r, 1);
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  // Set only once the change has gone through, so a refused layout leaves the old number for the
  // next comparison and for mouseDoubleRes().
  m_nCurLayout = layout;
  m_pVideos->setLayout(grid);
}

// Switches between the single window and the layout before it: from layout 4 a double click leads
// to 0, the next one back to 4. If no layout was remembered, layout 1 is used.
void Widget_LocalPlayback::mouseDoubleRes() {
  if (m_nCurLayout != 0) {
    // Has to be saved first, because SetScreenLayout() overwrites m_nCurLayout.
    m_nRestoreLayout = m_nCurLayout;
    SetScreenLayout(0);
  } else {
    SetScreenLayout(m_nRestoreLayout != 0 ? m_nRestoreLayout : 1);
  }
}

void Widget_LocalPlayback::showLayoutMenu() {
  if (m_pLayoutMenu == nullptr) return;
  const QPoint topLeft = m_pBtnLayoutMenu->mapToGlobal(QPoint(0, 0));
  // The menu is a popup window, so it is placed in screen coordinates, its right edge at the
  // button's left edge. For a button at 900, 700 and a menu 200 wide that gives 700, 550.
  m_pLayoutMenu->move(topLeft.x() - m_pLayoutMenu->width(), topLeft.y() - 150);
  m_pLayoutMenu->show();
}

void Widget_LocalPlayback::layoutMenuResponse(int layout) {
  SetScreenLayout(layout);
  if (m_pLayoutMenu != nullptr) m_pLayoutMenu->hide();
}

// Compares the windows' own indexes, not list positions. An index no window has gives null, which
// the search functions below test for.
Widget_LocalPlayback_Video* Widget_LocalPlayback::getPlaybackWndByIndex(int windowIndex) const {
  for (Widget_LocalPlayback_Video* w : m_videos)
    if (w->getWndIndex() == windowIndex) return w;
  return nullptr;
}

bool Widget_LocalPlayback::isVideoPlaying() const {
  for (const Widget_LocalPlayback_Video* w : m_videos)
    if (w->isPlaying()) return true;
  return false;
}

bool Widget_LocalPlayback::isFisheyeShown() const { return m_pVideosStackedWidget->currentWidget() == m_pFisheye; }

// ---- The searches ------------------------------------------------------------------

QList<qvChannelData*> Widget_LocalPlayback::checkedChannels() const {
  auto* checks = Model_ServiceLocator::service<QVPlaybackChecksApi>();
  return checks != nullptr ? checks->localPlaybackCheckList() : QList<qvChannelData*>();
}

// Ticking a channel also disables the single-frame button; unticking leaves the button as it is.
void Widget_LocalPlayback::onLocalPbMonthSearchReq(qvChannelData* channel, bool ticked) {
  m_search->channelTicked(channel, ticked);
  if (ticked) m_pBtnPlaySingle->setEnabled(false);
}

void Widget_LocalPlayback::searchCalendarRecFilesByMonth() { m_search->searchMonth(checkedChannels()); }

void Widget_LocalPlayback::onBtnSearchClicked() { m_search->searchDay(checkedChannels()); }

void Widget_LocalPlayback::dragSearhRespone(qvChannelData* channel, int windowIndex) {
  m_search->searchDrag(channel, windowIndex);
}

void Widget_LocalPlayback::onRepairFinished() {
  // The signal carries no index, so the window is taken from sender(). Called directly instead of
  // through a signal, the function finds no sender and does nothing.
  if (auto* w = qobject_cast<Widget_LocalPlayback_Video*>(sender())) m_search->repairFinished(w->getWndIndex());
}

// The window number of a drag search is not used: the buttons depend on the current window, which
// need not be the one that got the files.
void Widget_LocalPlayback::onDaySearchFinished(int) {
  setControlBtnEnable(m_pSelWnd != nullptr && m_pSelWnd->getRecFileCount() > 0);
}

void Widget_LocalPlayback::resetFileLists() {
  for (Widget_LocalPlayback_Video* w : m_videos) w->resetRecordFileLs();
}

// Stores the channel and the span but leaves the file list alone; the files come separately
// through takeFiles(). An unknown index is ignored.
void Widget_LocalPlayback::assign(int w, qvChannelData* channel, const QDateTime& begin, const QDateTime& end) {
  Widget_LocalPlayback_Video* window = getPlaybackWndByIndex(w);
  if (window == nullptr) return;
  window->setCurChannel(channel);
  window->setSearchTimeInterval(begin, end);
}

void Widget_LocalPlayback::takeFiles(int w, const QList<QVLocalPlayFile>& files) {
  // Files are added to those already there, so resetFileLists() has to run before a new day's
  // answers, or the former day's files would remain in the list.
  if (Widget_LocalPlayback_Video* window = getPlaybackWndByIndex(w)) window->recordFiles() += files;
}

// A window that does not exist counts as one without files, so a caller cannot tell the two apart
// by the result.
int Widget_LocalPlayback::fileCount(int w) const {
  const Widget_LocalPlayback_Video* window = getPlaybackWndByIndex(w);
  return window != nullptr ? window->getRecFileCount() : 0;
}
