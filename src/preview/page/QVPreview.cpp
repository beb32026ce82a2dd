/*
 * Builds the live-view page and handles its left panel, layouts, paging, face strip and display
 * ratio. Construction runs in a fixed order: widgets, visibility, the grid with its signals,
 * styles, toolbar connections, and then the simulated clicks that rely on those connections.
 * Toolbar clicks go to the grid, and the grid's signals come back to update the page number, the
 * selected row and the layout index. Both directions write m_nCurLayoutIndex, which has to match
 * the grid's layout. The login type decides between tree and channel list, so loginDevice() and
 * m_pTreeProxy can be null.
 */
#include "preview/page/QVPreview.h"

#include <QAction>
#include <QButtonGroup>
#include <QIntValidator>
#include <QKeyEvent>
#include <QPalette>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeModelProxy.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/ptz/QVPreviewPtz.h"
#include "preview/tree/IsDigtalDev.h"
#include "preview/tree/QVPreviewModelDelege.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "ui_QVPreview.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"

namespace {

bool edition(QVEditionFlag flag) {
  QVAppSettings* settings = QVAppSettings::instance();
  // Without a settings object every edition counts as off.
  return settings && settings->edition(flag);
}

// The order of the tests matters: the green theme wins for both panels, and the dark theme changes
// only the left one, since the right one has returned before that test.
QString showOrHideSheet(bool leftPanel) {
  if (edition(QVEditionFlag::greenThemeEdition)) return QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
  if (!leftPanel) return QStringLiteral("background-color: rgb(149, 165, 185); border:0px;");
  if (edition(QVEditionFlag::darkThemeEdition)) return QStringLiteral("background-color: rgb(27, 33, 38); border:0px;");
  return QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
}

}  // namespace

int& QVPreview::s_streamType = QVVideoScreen::s_streamType;

const QVector<int>& QVPreview::windowCountTable() {
  static const QVector<int> table{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 64};
  return table;
}

// Relies on the counts being in ascending order. With windowCountTable(), n = 7 gives index 3 (8
// windows), and n = 10 gives 5 although entry 6 also holds 10, because the first match wins. An n
// of 65 gives 17, one past the last entry.
int QVPreview::layoutForWindows(const QVector<int>& counts, int n) {
  if (counts.isEmpty()) return 0;
  for (int i = 0; i < counts.size(); ++i)
    if (counts.at(i) >= n) return i;
  return counts.size();
}

bool QVPreview::deviceLogin() { return QVSessionState::loginType() == 1; }

// Null in the other login type, so callers use the result both as the device and as the test for
// device login.
DeviceIteminfo* QVPreview::loginDevice() { return deviceLogin() ? Model_ServiceLocator::getDevForDevLogin() : nullptr; }

QVPreview::QVPreview(QWidget* parent) : QFrame(parent) {
  // Made without a parent, so it is a window of its own and the destructor has to delete it.
  m_pLayoutMenu = new QVVideoScreenLayoutMenu(nullptr);
  // Has to be set before Init(), which gives the grid the layout of this index.
  m_nCurLayoutIndex = 1;
  m_bDevChOpened = false;
  ui = new Ui_QVPreview;
  ui->setupUi(this);

  // A child widget paints its palette's window colour only with this switched on; without it the
  // colour set below would not show.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, edition(QVEditionFlag::darkThemeEdition) ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(pal);

  applyVisibility();
  Init();
  SetStyle();
  makeConnections();
  // click() emits clicked, so OnLeftCurWidgetChange picks the first left page. This works only
  // after makeConnections(), and it comes before applyDeviceLoginPanel(), whose own click on the
  // PTZ button must have the last word.
  ui->m_pBtnGroup->click();
  applyDeviceLoginPanel();
}

QVPreview::~QVPreview() {
  // No answer of the device message worker may reach the page any more.
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
  // Has no parent widget that would delete it.
  delete m_pLayoutMenu;
  // Frees only the struct of pointers; the widgets themselves are children of the page and go with
  // it.
  delete ui;
}

void QVPreview::applyVisibility() {
  if (deviceLogin()) {
    // The casts give the list one element type, which a braced list in a range-for needs.
    for (QWidget* w : {static_cast<QWidget*>(ui->m_pGroupTree), static_cast<QWidget*>(ui->m_pBtnView),
                       static_cast<QWidget*>(ui->m_pBtnSaveView), static_cast<QWidget*>(ui->m_pComSwitch),
                       static_cast<QWidget*>(ui->m_pBtnAutoSwitchScreen), static_cast<QWidget*>(ui->m_pComSwitchScale)})
      w->hide();
  } else {
    ui->frame->hide();
    ui->m_pListCh->hide();
    ui->m_pBtnOpenAll->hide();
  }
  // Both start hidden in either login type; showLightButtons() is the switch for them.
  ui->m_pBtnLight->hide();
  ui->m_pBtnBuzzer->hide();
  ui->m_pShowFace->setVisible(DeviceIteminfo::b_supportFaceAlarm && edition(QVEditionFlag::faceFeaturesEdition));
}

void QVPreview::Init() {
  ui->m_pComSwitchScale->clear();
  // Filling an empty combo box moves its index from -1 to 0 and emits currentIndexChanged. That is
  // harmless here because makeConnections() has not run yet; at this point the grid behind
  // OnSwitchScaleChange does not exist.
  ui->m_pComSwitchScale->addItems(
      {coreText(885), coreText(886), QStringLiteral("4:3"), QStringLiteral("16:9")});

  if (DeviceIteminfo* dev = loginDevice()) {
    QVDevParamWrap* caps = dev->m_paramWrap;
    const bool wireless = caps && caps->isWirelessDev();
    // Any one of three cases hides the button: IsDigtalDev rejects the device, a device of type 4
    // lacks the mobile stream on channel 0, or the device is wireless. Without a capability object
    // only the first can apply.
    if (!IsDigtalDev(dev->m_devType, dev->m_channelNum, dev->m_analogChNum) ||
        (dev->m_devType == 4 && caps && !caps->isSupportMobileStream(0)) || wireless)
      ui->m_pBtnMobileStream->hide();
    const bool hdSd = caps && caps->isUseHDAndSD();
    ui->m_pBtnMainStream->setText(hdSd ? QStringLiteral("HD") : coreText(839));
    ui->m_pBtnSubStream->setText(hdSd ? QStringLiteral("SD") : coreText(840));
    ui->m_pBtnMobileStream->setText(coreText(884));
    if (edition(QVEditionFlag::bivorEdition) && wireless) ui->m_pBtnOpenAll->hide();
  } else if (!deviceLogin()) {
    // The proxy is the page's child: it goes after the tree that shows it.
    m_pTreeProxy = new qvTreeModelProxy(true, this);
    m_pTreeProxy->setRexType(qvTreeModelProxy::rexChannels);
    m_pTreeProxy->setSourceModel(Model_ServiceLocator::groupTree());
    m_pTreeProxy->setDynamicSortFilter(true);
    ui->m_pGroupTree->setModel(m_pTreeProxy);
    ui->m_pGroupTree->setProxyModel(m_pTreeProxy);
    ui->m_pGroupTree->setItemDelegate(new QVPreviewModelDelege(ui->m_pGroupTree));
    ui->m_pGroupTree->setFocusPolicy(Qt::NoFocus);
  }

  m_windowCounts = windowCountTable();

  m_pStreamGroup = new QButtonGroup(this);
  m_pStreamGroup->setExclusive(true);
  for (QToolButton* b : {ui->m_pBtnMainStream, ui->m_pBtnSubStream, ui->m_pBtnMobileStream}) {
    m_pStreamGroup->addButton(b);
    // All three buttons get the same object name, so a style rule for that name matches each of
    // them, while findChild() with it cannot tell them apart. Reach them through ui.
    b->setObjectName(QStringLiteral("streamBtn"));
  }

  setAcceptDrops(true);

  // The signals are connected before the first setLayout() below, so whatever the grid emits while
  // it takes that layout already reaches the page.
  m_pVideoScreen = new QVVideoScreen(nullptr);
  connect(m_pVideoScreen, &QVVideoScreen::updatePageInfoRequest, this, &QVPreview::updatePageInfo);
  connect(m_pVideoScreen, &QVVideoScreen::ChangeScreenLayoutRequest, this, &QVPreview::changeScreenLayoutRequest);
  // Only records the index the grid reports and does not call setLayout() again. Without it, the
  // equality test in switchScreenLayout() would compare with an outdated layout.
  connect(m_pVideoScreen, &QVVideoScreen::changeCurLayoutIndex, this, [this](int i) { m_nCurLayoutIndex = i; });
  connect(m_pVideoScreen, &QVVideoScreen::syncGroupTreeRequest, this, &QVPreview::syncGroupTreeRequest);
  connect(m_pVideoScreen, &QVVideoScreen::syncChannelReq, this, &QVPreview::syncChannelReq);
  connect(m_pVideoScreen, &QVVideoScreen::curVideoStatusChanged, this, &QVPreview::doCurVideoStatusChanged);
  connect(m_pVideoScreen, &QVVideoScreen::updateStreamBtnStatusReq, this, &QVPreview::UpdateStreamBtnStatusRsp);
  m_pVideoScreen->setParent(ui->m_pStackRight);
  ui->m_pStackRight->addWidget(m_pVideoScreen);
  m_pVideoScreen->setLayout(*QVVideoScreenLayoutManager::instance()->getLayout(m_nCurLayoutIndex));

  connectViewsAndTours();

  // The validator still lets an empty field or a 0 stand as unfinished input, which is why
  // keyPressEvent() checks the number again.
  ui->m_pEditPage->setValidator(new QIntValidator(1, 666666666, this));

  ui->m_volWid->hide();
  connect(ui->m_volWid, &QvVolumeWidget::setVolumeReq, this, &QVPreview::setVolumeResp);
  connect(ui->m_volWid, &QvVolumeWidget::SoundControlReq, this, &QVPreview::setSoundResp);

  // The PTZ panel's requests go to the selected window's channel through
  // the device's PTZ worker.
  m_pPtz = new QVPreviewPtz([this] { return selectedChannel(); }, ui->m_pPtzControl, nullptr, this);
  m_pPtz->connectPanel();

  setInitialStream();
}

void QVPreview::SetStyle() {
  ui->m_pBtnVolume->setToolTip(coreText(256));
  ui->m_pBtnOpenAll->setToolTip(coreText(1049));
  ui->m_pBtnStopAll->setToolTip(coreText(1050));
  ui->m_pBtnLight->setToolTip(coreText(863));
  ui->m_pBtnBuzzer->setToolTip(coreText(1051));
  ui->m_pBtnAutoSwitchScreen->setToolTip(coreText(880));
  ui->m_pBtnPrve->setToolTip(coreText(1052));
  ui->m_pBtnNext->setToolTip(coreText(1053));
  ui->m_pBtnLayout->setToolTip(coreText(1054));
  ui->m_pBtnSaveView->setToolTip(coreText(1055));
  ui->m_pBtnFullScreen->setToolTip(coreText(99));

  ui->m_pShowFace->setIcon(QIcon(pngResUrl(QStringLiteral("preview/showFace"))));
  ui->m_pShowFace->setObjectName(QStringLiteral("showorhide"));
  ui->m_pShowFace->setStyleSheet(showOrHideSheet(false));
  ui->m_pBtnShow->setIcon(QIcon(pngResUrl(QStringLiteral("preview/hide"))));
  ui->m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
  ui->m_pBtnShow->setStyleSheet(showOrHideSheet(true));

  // The volume button starts disabled, showing the sound off.
  ui->m_pBtnVolume->setBorderImage(pngResUrl(QStringLiteral("preview/sound_off")), 3, 48, 6, 0);
  ui->m_pBtnVolume->setEnabled(false);
  // Device login uses its own picture for this button; the others look the same in both login
  // types.
  ui->m_pBtnStopAll->setBorderImage(
      deviceLogin() ? pngResUrl(QStringLiteral("preview/StopAll")) : pngResUrl(QStringLiteral("preview/stop")), 3, 48,
      6, 0);
  ui->m_pBtnAutoSwitchScreen->setBorderImage(pngResUrl(QStringLiteral("preview/auto-switch-screen")), 3, 48, 6, 0);
  ui->m_pBtnPrve->setBorderImage(pngResUrl(QStringLiteral("preview/action_back")), 3, 48, 6, 0);
  ui->m_pBtnNext->setBorderImage(pngResUrl(QStringLiteral("preview/action_forward")), 3, 48, 6, 0);
  ui->m_pBtnLayout->setBorderImage(pngResUrl(QStringLiteral("preview/Clip")), 3, 48, 6, 0);
  ui->m_pBtnSaveView->setBorderImage(pngResUrl(QStringLiteral("preview/SaveView")), 3, 48, 6, 0);
  ui->m_pBtnFullScreen->setBorderImage(pngResUrl(QStringLiteral("preview/Full")), 3, 48, 6, 0);
  ui->m_pBtnOpenAll->setBorderImage(pngResUrl(QStringLiteral("preview/PlayAll")), 3, 48, 6, 0);
  ui->m_pBtnBuzzer->setBorderImage(pngResUrl(QStringLiteral("preview/Buzzer")), 3, 48, 7, 0);
  ui->m_pBtnLight->setBorderImage(pngResUrl(QStringLiteral("preview/Light")), 3, 48, 7, 0);
}

void QVPreview::makeConnections() {
  connect(ui->m_pBtnShow, &QToolButton::clicked, this, &QVPreview::OnBtnShowOrHide);
  connect(ui->m_pBtnLayout, &QToolButton::clicked, this, &QVPreview::showLayoutMenu);
  // A choice closes the pop-up: the next click reaches what it is aimed at.
  connect(m_pLayoutMenu, &QVVideoScreenLayoutMenu::currentIndexChanged, m_pLayoutMenu, &QWidget::hide);
  // Qt calls slots in the order they were connected, so the menu is hidden before the layout
  // changes.
  connect(m_pLayoutMenu, &QVVideoScreenLayoutMenu::currentIndexChanged, this, &QVPreview::switchScreenLayout);
  connect(ui->m_pBtnFullScreen, &QToolButton::clicked, m_pVideoScreen, &QVVideoScreen::dofullOrRestoreScreen);
  // The three buttons share one slot, which tells them apart by sender().
  for (QRadioButton* b : {ui->m_pBtnGroup, ui->m_pBtnView, ui->m_pBtnPTZ})
    connect(b, &QRadioButton::clicked, this, &QVPreview::OnLeftCurWidgetChange);
  connect(ui->m_pBtnOpenAll, &QToolButton::clicked, this, &QVPreview::doOpenAllClicked);
  connect(ui->m_pBtnStopAll, &QToolButton::clicked, this, &QVPreview::stopAllClicked);
  connect(ui->m_pBtnVolume, &QToolButton::clicked, this, &QVPreview::doSoundButtonClicked);
  // QOverload picks the int version, since the signal can also exist with a text argument.
  connect(ui->m_pComSwitchScale, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &QVPreview::OnSwitchScaleChange);
  // The grid turns the page itself and reports the result through updatePageInfoRequest, so the
  // page field is not touched here.
  connect(ui->m_pBtnNext, &QToolButton::clicked, m_pVideoScreen, &QVVideoScreen::nextScreenPage);
  connect(ui->m_pBtnPrve, &QToolButton::clicked, m_pVideoScreen, &QVVideoScreen::lastScreenPage);

  PreviewTree* tree = ui->m_pGroupTree;
  connect(tree, &PreviewTree::clicked, this, &QVPreview::syncCurrentVideo);
  connect(tree, &PreviewTree::doubleClicked, this, &QVPreview::OnTreeItemDbClick);
  connect(tree->m_pMainStreamAll, &QAction::triggered, this, &QVPreview::mainStreamAll);
  connect(tree->m_pSubStreamAll, &QAction::triggered, this, &QVPreview::subStreamAll);
  connect(tree->m_pOpenAllChannel, &QAction::triggered, this, &QVPreview::openAllChannel);
  connect(tree->m_pCloseAllChannel, &QAction::triggered, this, &QVPreview::closeAllChannel);
  // The lambda drops the bool that triggered carries and calls the slot with its default null,
  // which stands for the left panel's current channel. The channel list's actions below work the
  // same way.
  connect(tree->m_pMainStream, &QAction::triggered, this, [this] { mainStream(); });
  connect(tree->m_pSubStream, &QAction::triggered, this, [this] { subStream(); });
  connect(tree->m_pMobileStream, &QAction::triggered, this, [this] { mobileStream(); });

  PreviewDevList* list = ui->m_pListCh;
  connect(list->m_pMainStream, &QAction::triggered, this, [this] { mainStream(); });
  connect(list->m_pSubStream, &QAction::triggered, this, [this] { subStream(); });
  connect(list->m_pMobileStream, &QAction::triggered, this, [this] { mobileStream(); });
  connect(list, &PreviewDevList::itemDoubleClicked, this, &QVPreview::OnChListItemDbClick);
  connect(list, &PreviewDevList::itemClicked, this, &QVPreview::OnChListItemClick);

  // The stream types are 0 for main, 1 for sub and 2 for mobile.
  connect(ui->m_pBtnMainStream, &QToolButton::clicked, this, [this] { streamButtonClicked(0); });
  connect(ui->m_pBtnSubStream, &QToolButton::clicked, this, [this] { streamButtonClicked(1); });
  connect(ui->m_pBtnMobileStream, &QToolButton::clicked, this, [this] { streamButtonClicked(2); });

  // These signals come from the one device of device login; in the other login type there is
  // nothing to connect.
  if (DeviceIteminfo* dev = loginDevice()) {
    connect(dev, &DeviceIteminfo::openPreviewForDevLogin, this, &QVPreview::openPreviewForDevLogin);
    connect(dev, &DeviceIteminfo::updateFloodLightBtnStatus, this, &QVPreview::OnUpdateFloodLightBtnStaus);
  }
  connect(ui->m_pBtnLight, &QToolButton::clicked, this, &QVPreview::OnLightOrBuzzerBtnClick);
  connect(ui->m_pBtnBuzzer, &QToolButton::clicked, this, &QVPreview::OnLightOrBuzzerBtnClick);

  connect(ui->m_pShowFace, &QToolButton::clicked, this, &QVPreview::showFaceClicked);
  connect(m_pVideoScreen, &QVVideoScreen::UpdataStrip, this, &QVPreview::updateFaceStrip);
  if (Model_MsgHelper* helper = Msg()) connect(helper, &Model_MsgHelper::showFaceAlarm, this, &QVPreview::showFaceAlarm);
}

// Runs last in the constructor, as it clicks buttons whose slots and pages must be ready. It does
// nothing without a login device.
void QVPreview::applyDeviceLoginPanel() {
  DeviceIteminfo* dev = loginDevice();
  if (!dev) return;
  QVDevParamWrap* caps = dev->m_paramWrap;
  const bool ptz = caps && caps->isSupportPTZCtr();
  if (dev->isIPCDevice()) {
    ui->m_pBtnGroup->hide();
    ui->m_pBtnPTZ->click();
    // A camera without PTZ has nothing to show on the left: the click folds the panel, and hiding
    // the button then keeps the user from unfolding an empty one.
    if (!ptz) {
      ui->m_pBtnShow->click();
      ui->m_pBtnShow->hide();
    }
  }
  if (!ptz || (caps && caps->isWirelessDev())) ui->m_pBtnPTZ->hide();
  const int channels = static_cast<int>(dev->m_channelNum);
  // Passes the channel count on as the menu's limit, with 8 raised to 9, while 16 stays 16.
  // showLayoutMenu() leaves this value alone in device login.
  m_pLayoutMenu->setLayoutNums(channels == 8 ? 9 : channels);
}

// ---- Left panel ------------------------------------------------------------------

void QVPreview::OnLeftCurWidgetChange() {
  // sender() is set only while a signal is being delivered. From any other source no branch
  // matches and the current page stays.
  QObject* from = sender();
  if (from == ui->m_pBtnGroup) {
    ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetGroup);
  } else if (from == ui->m_pBtnView) {
    ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetView);
  } else if (from == ui->m_pBtnPTZ) {
    ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetPTZ);
  }
}

void QVPreview::OnBtnShowOrHide() {
  // isHidden() tells whether the panel itself was hidden, not whether it is on screen. So the
  // click made in the constructor, before the page is shown, folds the panel; a test with
  // isVisible() would take it for folded already.
  if (ui->m_pLeftWidget->isHidden()) {
    ui->m_pBtnShow->setIcon(QIcon(pngResUrl(QStringLiteral("preview/hide"))));
    ui->m_pLeftWidget->show();
  } else {
    ui->m_pBtnShow->setIcon(QIcon(pngResUrl(QStringLiteral("preview/show"))));
    ui->m_pLeftWidget->hide();
  }
}

// ---- Grid signals ------------------------------------------------------------------

void QVPreview::updatePageInfo(int page, int count) {
  // The grid counts pages from 0 and the field from 1: page 2 of 5 shows as "3" and "/5".
  ui->m_pEditPage->setText(QString::number(page + 1));
  ui->m_pLabPage->setText(QStringLiteral("/%1").arg(count));
}

void QVPreview::changeScreenLayoutRequest(int n) {
  // The grid asks for a number of windows, not a layout: n = 20 gives index 13, which has 22
  // windows. switchScreenLayout() still checks the index against the layouts that exist.
  const int index = layoutForWindows(m_windowCounts, n);
  if (index <= 64) switchScreenLayout(index);
}

void QVPreview::syncGroupTreeRequest(QModelIndex index) {
  // In device login there is no proxy, so this only clears the selection.
  if (!index.isValid() || !m_pTreeProxy) {
    ui->m_pGroupTree->clearSelection();
    return;
  }
  // The grid sends an index of the source model, while the view knows only the proxy's. Setting
  // the current index does not emit clicked, so syncCurrentVideo() is not called back from here.
  const QModelIndex proxied = m_pTreeProxy->mapFromSource(index);
  ui->m_pGroupTree->setCurrentIndex(proxied);
  ui->m_pGroupTree->scrollTo(proxied, QAbstractItemView::EnsureVisible);
}

void QVPreview::syncChannelReq(int row) {
  // A row outside the list is ignored. setCurrentRow() does not emit itemClicked, so the selection
  // does not bounce back to the grid.
  if (row >= 0 && row < ui->m_pListCh->count()) ui->m_pListCh->setCurrentRow(row);
}

// ---- Layouts -------------------------------------------------------------------------

void QVPreview::showLayoutMenu() {
  // Set at each opening in this login type; in device login the limit from applyDeviceLoginPanel()
  // stays.
  if (!deviceLogin()) m_pLayoutMenu->setLayoutNums(64);
  const QPoint p = ui->m_pControlBar->mapToGlobal(ui->m_pBtnLayout->pos());
  // Lines up the right edges and puts the menu's bottom at the button's top. With the button at
  // 900, 700 and 40 wide, a menu of 300 by 200 goes to 640, 500.
  m_pLayoutMenu->move(p.x() + ui->m_pBtnLayout->width() - m_pLayoutMenu->width(), p.y() - m_pLayoutMenu->height());
  m_pLayoutMenu->show();
}

void QVPreview::switchScreenLayout(int index) {
  // Choosing the current layout again has no effect, so the grid is not laid out anew.
  if (index == m_nCurLayoutIndex) return;
  QVVideoScreenLayoutManager* layouts = QVVideoScreenLayoutManager::instance();
  if (!layouts || index < 0 || index >= layouts->count()) return;
  applyMainStreamLimit(index);
  // Stored before setLayout(), so slots that the grid's signals call during the change already see
  // the new index.
  m_nCurLayoutIndex = index;
  m_pVideoScreen->setLayout(*layouts->getLayout(index));
}

// ---- Paging -------------------------------------------------------------------------------

void QVPreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    bool ok = false;
    const int page = ui->m_pEditPage->text().toInt(&ok, 10);
    // Covers an empty field and a 0. The event is accepted here, so the parent does not see this
    // key press.
    if (!ok || page == 0) {
      QVNotice::show(QVNoticeType::Success, coreText(195));
      event->accept();
      return;
    }
    // The field counts from 1 and the grid from 0: "3" turns to page 2.
    m_pVideoScreen->turnToPage(page - 1);
  }
  // Every other key, and the page number itself, also reaches the parent.
  event->ignore();
}

// ---- Face-alarm strip --------------------------------------------------------------------

void QVPreview::showFaceClicked() {
  QWidget* strip = m_pVideoScreen->faceAlarmReport();
  // A strip that has not been made yet counts as hidden, so the first click asks the grid to show
  // it.
  const bool hidden = !strip || strip->isHidden();
  // The icon names what the next click will do. Here hidden is the state before the click, so true
  // means the strip is about to appear and the icon becomes hideFace.
  ui->m_pShowFace->setIcon(
      QIcon(hidden ? pngResUrl(QStringLiteral("preview/hideFace")) : pngResUrl(QStringLiteral("preview/showFace"))));
  m_pVideoScreen->ShowOrHideFaceWidget(hidden);
}

// Here hidden is the state after the change, so the icons are the other way round from
// showFaceClicked(); both end with showFace for a hidden strip.
void QVPreview::updateFaceStrip(bool hidden) {
  ui->m_pShowFace->setIcon(
      QIcon(hidden ? pngResUrl(QStringLiteral("preview/showFace")) : pngResUrl(QStringLiteral("preview/hideFace"))));
}

// Unlike applyVisibility(), this asks only for the edition, so the signal can bring up a button
// that was hidden at the start because b_supportFaceAlarm was false.
void QVPreview::showFaceAlarm() { ui->m_pShowFace->setVisible(edition(QVEditionFlag::faceFeaturesEdition)); }

// ---- Display ratio -----------------------------------------------------------------------

void QVPreview::OnSwitchScaleChange(int index) { m_pVideoScreen->OnSwitchVideoScale(index); }
