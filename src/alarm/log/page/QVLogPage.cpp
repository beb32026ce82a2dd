/*
 * Turns the operator's criteria into a local or a device search and puts what comes back into one
 * table model, which the pager, the record count and the backup all read. A local search reads its
 * pages through getLogPage and gets them as events at a receiver made for that search; a device's
 * log arrives as an event at the page itself, and an imported file as a queued call from a worker
 * thread. A new result from any of the three goes through showResult, which needs m_curPage set
 * beforehand. m_query belongs to a local result and is emptied when a device's log or a file takes
 * its place. Later pages of a local result are asked for one at a time, and m_requestedPage
 * decides which answer is still wanted.
 */
#include "alarm/log/page/QVLogPage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QMetaMethod>
#include <QTimer>

#include "alarm/log/LogPageLog.h"
#include "alarm/log/QVLog.h"
#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/QlogEvent.h"
#include "alarm/log/backup/QVLogBackupJob.h"
#include "alarm/log/backup/QVLogXmlImport.h"
#include "alarm/log/page/QLineDelegate.h"
#include "alarm/log/page/QVLocalLogsModel.h"
#include "alarm/log/page/QVLogPaging.h"
#include "alarm/log/remote/QVRemoteLogObj.h"
#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "events/EventTypes.h"
#include "ui_QVLogPage.h"
#include "widgets/WaitingDialog.h"
#include "widgets/dialogs/QVFileDialog.h"
#include "widgets/views/ItemWidths.h"

namespace {

// Column widths: the row number's, and the least of the others.
constexpr int kNumberWidth = 50;
constexpr int kColumnWidth = 130;

// Texts.
constexpr int kTextAll = 14;
constexpr int kTextUser = 809;
constexpr int kTextStart = 810;
constexpr int kTextMainType = 811;
constexpr int kTextEnd = 812;
constexpr int kTextSubType = 813;
constexpr int kTextSearch = 764;
constexpr int kTextBackup = 814;
constexpr int kTextImport = 815;
constexpr int kTextNoResult = 816;
constexpr int kTextRecords = 483;
constexpr int kTextLocalTab = 470;
constexpr int kTextDeviceTab = 471;
constexpr int kTextStartNotBeforeEnd = 484;
constexpr int kTextNoDevice = 485;
constexpr int kTextBadPage = 195;
constexpr int kTextSaveFailed = 481;
constexpr int kTextDeviceNoAnswer = 4960;
constexpr int kTextDeviceIncomplete = 4961;
constexpr int kTextFileTooLarge = 4962;
constexpr int kTextFileEntities = 4963;
constexpr int kTextFileTooDeep = 4964;
constexpr int kTextFileTooMany = 4965;
constexpr int kTextFileMalformed = 4966;
constexpr int kTextFileUnopened = 4967;
constexpr int kTextSaving = 4968;
constexpr int kTextDeviceSearching = 4969;
constexpr int kTextBackupCancelled = 4970;
constexpr int kTextSearching = 4972;
constexpr int kTextDeviceGaveUp = 4973;

// The local tab's log kinds: alarm, operation and system log.
constexpr int kLocalKinds = 3;
// The kind is also the entry's index in the main type box, and that index goes unchanged to
// getLogSubTypeList, makeQuery and updateHeaderData. Reordering the entries would change what is
// searched.
int localKindText(int kind) {
  switch (kind) {
    case 0: return 472;
    case 1: return 473;
    default: return 474;
  }
}

// The device tab's main types, in the list's order: all types (code 255),
// then the codes 0 to 7.
constexpr int kDeviceKinds = 9;
constexpr int kAllDeviceTypes = 255;
int deviceKindText(int entry) {
  switch (entry) {
    case 0: return 14;
    case 1: return 474;
    case 2: return 475;
    case 3: return 472;
    case 4: return 476;
    case 5: return 477;
    case 6: return 478;
    case 7: return 479;
    default: return 1004;
  }
}
// Entry 3 gives code 2, for example. SetMainTypeForIndex stores the code as the entry's data, so
// the device search reads currentData and not the index.
int deviceKindCode(int entry) { return entry == 0 ? kAllDeviceTypes : entry - 1; }

constexpr int kLocalTab = 0;
// The item types of the group tree that can set the search scope; a click on another type leaves
// the scope alone.
constexpr int kGroupItem = 2;
constexpr int kChannelItem = 3;
constexpr int kOperationKind = 1;
constexpr int kPlainIconRole = 364;
constexpr int kOnlineStatus = 1;

// The receiver of one local search's pages.
class LogPageReceiver : public QObject {
 public:
  explicit LogPageReceiver(std::function<void(QlogEvent*)> onPage, QObject* parent)
      : QObject(parent), m_onPage(std::move(onPage)) {}

 protected:
  // The event is only lent for the call, so the callback has to take the records out with takeLogs
  // before it returns.
  void customEvent(QEvent* event) override {
    if (event->type() == static_cast<QEvent::Type>(EVT_LOG_RECORDS)) m_onPage(static_cast<QlogEvent*>(event));
  }

 private:
  std::function<void(QlogEvent*)> m_onPage;
};

QString pictureUrl(const char* name) { return pngResUrl(QString::fromLatin1(name)); }

}  // namespace

QVLogPage::QVLogPage(QWidget* parent)
    : QFrame(parent),
      ui(new Ui::QVLogPage),
      m_waitTimer(new QTimer(this)),
      m_logModel(new QVLocalLogsModel(this)),
      m_remoteLog(new QVRemoteLogObj(this)) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("QVLogPage"));
  ui->m_pLabUser->setText(coreText(kTextUser));
  ui->m_pLabStart->setText(coreText(kTextStart));
  ui->m_pLabMainType->setText(coreText(kTextMainType));
  ui->m_pLabEnd->setText(coreText(kTextEnd));
  ui->m_pLabSubType->setText(coreText(kTextSubType));
  ui->m_pBtnSearch->setText(coreText(kTextSearch));
  ui->m_pBtnBackup->setText(coreText(kTextBackup));
  ui->m_pBtnImport->setText(coreText(kTextImport));
  ui->m_pLabItems->setText(coreText(kTextNoResult));
  for (const auto& button : {std::make_pair(ui->m_pBtnFrist, "faceID/first"), std::make_pair(ui->m_pBtnPrev, "faceID/prev"),
                             std::make_pair(ui->m_pBtnNext, "faceID/next"), std::make_pair(ui->m_pBtnLast, "faceID/last")})
    button.first->setBorderImage(pictureUrl(button.second), 3, 16, 6, 0);
  // Before the first result m_curPage is 1 and m_pageCount is 0, so the pager starts with a 1 in
  // the edit and "/0" beside it.
  pageChange();
  ui->m_pTabWidget->tabBar()->setObjectName(QStringLiteral("LogTabBar"));
  // The tabs show their icons alone; the names go into the tooltips.
  ui->m_pTabWidget->setTabText(0, QString());
  ui->m_pTabWidget->setTabText(1, QString());
  ui->m_pTabWidget->setTabToolTip(0, coreText(kTextLocalTab));
  ui->m_pTabWidget->setTabToolTip(1, coreText(kTextDeviceTab));
  ui->m_pTabWidget->setCurrentIndex(kLocalTab);
  ui->m_pTabWidget->setTabIcon(0, QIcon(pictureUrl("Log/LocalLog_hover")));
  ui->m_pTabWidget->setTabIcon(1, QIcon(pictureUrl("Log/RemoteLog")));
  SetMainTypeForIndex(kLocalTab);
  fillUsers();
  const QDate today = QDate::currentDate();
  // The range starts as the whole of today, from 00:00:00 to 23:59:59, which passes the
  // start-before-end check of both searches.
  ui->m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
  ui->m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
  ui->m_pBtnBackup->setEnabled(false);
  hideProgress();

  QTableView* table = ui->m_pTableLog;
  table->setModel(m_logModel);
  auto* delegate = new QLineDelegate(table);
  // setItemDelegate takes no ownership; as its parent, the table deletes the delegate.
  delegate->setParent(table);
  table->setItemDelegate(delegate);
  table->setShowGrid(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(28);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignVCenter | Qt::AlignHCenter);
  table->horizontalHeader()->setStretchLastSection(true);
  // Names and times need more than 130 pixels in our font ("2026-12-17
  // 10:31:05"): the columns before the details fit their content, never
  // narrower than given, and the details take what is left.
  const auto fitColumns = [table] {
    table->setColumnWidth(0, kNumberWidth);
    // The loop leaves out column 0, which has its fixed width, and the last one, which stretches.
    // With six columns it fits columns 1 to 4.
    for (int column = 1; column < table->model()->columnCount() - 1; ++column)
      qvItemWidths::fitColumn(*table, column, kColumnWidth);
  };
  fitColumns();
  // The columns change with the kind of log and their contents with the page, so the widths are
  // fitted again after each model reset.
  connect(m_logModel, &QAbstractItemModel::modelReset, table, fitColumns);
  table->setFocusPolicy(Qt::NoFocus);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setAlternatingRowColors(true);

  QTreeView* tree = ui->m_pTreeGrp;
  tree->setModel(Model_ServiceLocator::groupTree());
  tree->setFocusPolicy(Qt::ClickFocus);
  tree->setSortingEnabled(true);
  tree->setHeaderHidden(true);
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree->setIndentation(20);
  tree->setAnimated(true);
  tree->setAllColumnsShowFocus(true);
  tree->setFrameShadow(QFrame::Sunken);
  tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setMouseTracking(true);
  InitRemoteLogDevList();

  m_waitTimer->setSingleShot(true);
  m_waitTimer->setInterval(kWaitMs);
  connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &QVLogPage::searchBtnOnClicked);
  connect(ui->m_pBtnBackup, &QPushButton::clicked, this, &QVLogPage::backupBtnOnClicked);
  connect(ui->m_pBtnImport, &QPushButton::clicked, this, &QVLogPage::importBtnOnClicked);
  connect(tree, &QTreeView::clicked, this, &QVLogPage::doTreeItemClicked);
  // activated comes only from the operator's choice. Filling a box or setting its index in code
  // does not emit it, so a rebuild of the list cannot clear the chosen group or channel.
  connect(ui->m_pComMainType, QOverload<int>::of(&QComboBox::activated), this,
          &QVLogPage::logTypeCurrentIndexChangedRes);
  connect(ui->m_pComSubType, QOverload<int>::of(&QComboBox::activated), this,
          &QVLogPage::subTypeCurrentIndexChangedRes);
  connect(ui->m_pBtnFrist, &QToolButton::clicked, this, &QVLogPage::firstPage);
  connect(ui->m_pBtnNext, &QToolButton::clicked, this, &QVLogPage::nextPage);
  connect(ui->m_pBtnPrev, &QToolButton::clicked, this, &QVLogPage::prevPage);
  connect(ui->m_pBtnLast, &QToolButton::clicked, this, &QVLogPage::lastPage);
  connect(ui->m_pTabWidget, &QTabWidget::tabBarClicked, this, &QVLogPage::onTabClicked);
  connect(m_waitTimer, &QTimer::timeout, this, &QVLogPage::stopWaitForDialg);
  // The larger of the two numbers serves as the total, so the line never shows more received than
  // expected: 40 received of an announced 30 reads as 40 of 40.
  connect(m_remoteLog, &QVRemoteLogObj::progress, this, [this](int received, int total) {
    showProgress(coreText(kTextDeviceSearching).arg(received).arg(qMax(total, received)), received,
                 qMax(total, received));
  });
  // The device list follows the devices' connections and deletions; the
  // list object is reached by its interface, its signals by name.
  if (QObject* devices = Model_ServiceLocator::serviceObject<QVDeviceListApi>()) {
    // The names must match the normalised signatures exactly. A signal the list object lacks has
    // index -1 and is passed over without an error.
    const QMetaMethod refresh = metaObject()->method(metaObject()->indexOfSlot("InitRemoteLogDevList()"));
    for (const char* signal : {"delDevForVMSOpReq(quint64)", "devConnectStatusChange(quint64)"}) {
      const int index = devices->metaObject()->indexOfSignal(signal);
      // Queued, so the list is rebuilt from the event loop and not in the middle of the emitter's
      // own change. The slot takes no parameters, and the signals' quint64 is dropped.
      if (index >= 0) connect(devices, devices->metaObject()->method(index), this, refresh, Qt::QueuedConnection);
    }
  }
}

QVLogPage::~QVLogPage() {
  // The import thread uses this page to post its result, so it must end before anything is torn
  // down; closing the page during an import waits for the file to be read. Destroying a
  // std::thread that is still joinable would end the program.
  if (m_importThread.joinable()) m_importThread.join();
  delete m_backup;
  // Has to come before ui is deleted, since it may hide the progress widgets.
  endWaiting();
  delete ui;
}

// ---- Combo boxes, tabs and scope ----------------------------------------------------

void QVLogPage::fillUsers() {
  // The choice is kept by name, because the accounts are read anew and their positions may shift.
  // Entry 0 stands for all users and is kept as an empty name.
  const QString chosen = ui->m_pComUser->currentIndex() > 0 ? ui->m_pComUser->currentText() : QString();
  m_users.clear();
  ui->m_pComUser->clear();
  ui->m_pComUser->addItem(coreText(kTextAll));
  const QVUser* current = Model_ServiceLocator::getCurUser();
  QVLog* log = QVLog::instance();
  QVUserTable table(nullptr, log ? log->logDatabase() : nullptr);
  for (QVUser* user : table.getAllUsers()) {
    // The pointer is owned from here on, so an account skipped by the next test is freed at once.
    std::shared_ptr<QVUser> account(user);
    // A sub-user's list holds its own account alone, as the account model's does.
    if (current && current->Type != 0 && account->ID != current->ID) continue;
    ui->m_pComUser->addItem(account->Name);
    // Added in step with the box: account i of the list is entry i + 1 there.
    m_users.append(account);
  }
  // findText gives -1 for an account that no longer appears, and the choice then falls back to
  // entry 0, all users.
  const int again = chosen.isEmpty() ? 0 : ui->m_pComUser->findText(chosen);
  ui->m_pComUser->setCurrentIndex(qMax(0, again));
}

// The position in this list is what the local search hands to makeQuery as the sub type. Without a
// log object the list stays empty.
void QVLogPage::fillSubTypes(int kind) {
  const QSignalBlocker block(ui->m_pComSubType);
  ui->m_pComSubType->clear();
  if (QVLog* log = QVLog::instance()) ui->m_pComSubType->addItems(log->getLogSubTypeList(kind));
}

// Refills the main types for the tab. The device branch leaves the sub types alone, as they are
// hidden on that tab; the local branch goes back to kind 0 and fills the sub types to match.
void QVLogPage::SetMainTypeForIndex(int tab) {
  QComboBox* kinds = ui->m_pComMainType;
  kinds->clear();
  if (tab != kLocalTab) {
    for (int entry = 0; entry < kDeviceKinds; ++entry)
      kinds->addItem(coreText(deviceKindText(entry)), deviceKindCode(entry));
    return;
  }
  for (int kind = 0; kind < kLocalKinds; ++kind) kinds->addItem(coreText(localKindText(kind)));
  kinds->setCurrentIndex(0);
  fillSubTypes(0);
}

void QVLogPage::SetVisbleForIndex(int tab) {
  const bool local = tab == kLocalTab;
  for (QWidget* w : {static_cast<QWidget*>(ui->m_pLabUser), static_cast<QWidget*>(ui->m_pComUser),
                     static_cast<QWidget*>(ui->m_pLabSubType), static_cast<QWidget*>(ui->m_pComSubType)})
    w->setVisible(local);
}

void QVLogPage::onTabClicked(int tab) {
  // Qt reports -1 for a press on the bar beside the tabs.
  if (tab < 0) return;
  const bool local = tab == kLocalTab;
  ui->m_pTabWidget->setTabIcon(0, QIcon(pictureUrl(local ? "Log/LocalLog_hover" : "Log/LocalLog")));
  ui->m_pTabWidget->setTabIcon(1, QIcon(pictureUrl(local ? "Log/RemoteLog" : "Log/RemoteLog_hover")));
  // Takes the tab from the signal and not from currentIndex, because tabBarClicked is emitted
  // before the tab widget has switched.
  SetMainTypeForIndex(tab);
  SetVisbleForIndex(tab);
}

// Sets the scope of the next local search. A group clears the channel, while a channel brings its
// own group with it, so m_channel is never set by a click on a group. Clicks on other items change
// nothing.
void QVLogPage::doTreeItemClicked(const QModelIndex& index) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (!index.isValid() || !tree) return;
  qvItemData* node = tree->objectPointFromIndex(index);
  if (!node) return;
  if (node->getTreeItemType() == kGroupItem) {
    m_group = static_cast<qvGroupData*>(node);
    m_channel = nullptr;
  } else if (node->getTreeItemType() == kChannelItem) {
    m_channel = static_cast<qvChannelData*>(node);
    if (qvGroupData* group = tree->groupMap().value(m_channel->m_groupID)) m_group = group;
  }
}

void QVLogPage::logTypeCurrentIndexChangedRes(int index) {
  // Device types have no sub types here, and the device search does not use the tree's scope.
  if (ui->m_pTabWidget->currentIndex() != kLocalTab) return;
  // Operation and system logs start without a group or channel; choosing alarm logs keeps the
  // scope. A later click in the tree sets it again.
  if (index == 1 || index == 2) {
    ui->m_pTreeGrp->clearSelection();
    m_group = nullptr;
    m_channel = nullptr;
  }
  fillSubTypes(index);
}

void QVLogPage::subTypeCurrentIndexChangedRes(int index) {
  if (ui->m_pComMainType->currentIndex() != kOperationKind) return;
  // For these five operation sub types the scope is dropped when they are picked; the others keep
  // the group or channel chosen before.
  if (index == 0 || index == 1 || index == 10 || index == 11 || index == 12) {
    ui->m_pTreeGrp->clearSelection();
    m_group = nullptr;
    m_channel = nullptr;
  }
}

void QVLogPage::InitRemoteLogDevList() {
  // Clearing the list deletes its items, which are the keys of m_devItems, so the map has to be
  // emptied along with it. The operator's selection is lost at each rebuild.
  ui->m_pListDev->clear();
  m_devItems.clear();
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  if (!devices) return;
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  for (DeviceIteminfo* device : devices->deviceMap()) {
    // Only devices that support reading their log and are connected at this moment are offered.
    if (!device || !device->m_paramWrap || !device->m_paramWrap->isSupportRemoteLogOP()) continue;
    if (device->m_connStatus != kOnlineStatus) continue;
    auto* item = new QListWidgetItem(device->m_name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 30));
    if (qvGroupData* group = tree ? tree->groupMap().value(device->m_groupID) : nullptr)
      item->setIcon(group->icon(kPlainIconRole));
    ui->m_pListDev->addItem(item);
    // The map holds the device through a QPointer, which becomes null if the device is deleted
    // before the list is rebuilt; OnSearchRemoteLog tests for that.
    m_devItems.insert(item, device);
  }
}

void QVLogPage::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // Accounts and devices may have changed while the page was hidden.
  fillUsers();
  InitRemoteLogDevList();
}

// ---- Searching ------------------------------------------------------------------------

void QVLogPage::searchBtnOnClicked() {
  const bool local = ui->m_pTabWidget->currentIndex() == kLocalTab;
  m_logModel->updateHeaderData(ui->m_pComMainType->currentIndex(), local);
  QVLog* log = QVLog::instance();
  if (!log || !log->LogSearchOperation()) return;
  // Both return false when the criteria are refused or the request is not accepted, so the waiting
  // box appears only for a search under way.
  const bool started = local ? OnSearchLocalLog() : OnSearchRemoteLog();
  if (started) startWaiting();
}

bool QVLogPage::OnSearchLocalLog() {
  const QVUser* user = nullptr;
  // Entry 0 leaves user null, which stands for all users.
  if (ui->m_pComUser->currentIndex() > 0) {
    for (const std::shared_ptr<QVUser>& account : qAsConst(m_users)) {
      if (account->Name == ui->m_pComUser->currentText()) {
        user = account.get();
        break;
      }
    }
    // A chosen name with no matching account stops the search instead of widening it to all users.
    if (!user && !m_users.isEmpty()) return false;
  }
  const QDateTime start = ui->m_pDateStart->dateTime();
  const QDateTime end = ui->m_pDateEnd->dateTime();
  // Equal times are refused as well: a range from 10:00:00 to 10:00:00 does not pass.
  if (!(start < end)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextStartNotBeforeEnd));
    return false;
  }
  QVLog* log = QVLog::instance();
  // The log object is used without a test because searchBtnOnClicked, the only caller, has made
  // it.
  const QVLogQuery query = log->makeQuery(user, m_group, m_channel, ui->m_pComSubType->currentIndex(), start, end,
                                          ui->m_pComMainType->currentIndex());
  if (!query.isValid()) return false;
  // The new search's pages come to a receiver of their own.
  m_remoteLog->cancel();
  // Qt discards events already posted to an object when it is deleted, so pages of the previous
  // search do not reach onLocalPage.
  delete m_pageReceiver;
  m_pageReceiver = new LogPageReceiver([this](QlogEvent* event) { onLocalPage(event); }, this);
  m_query = query;
  // Marks the next accepted page as the first of a new result, which goes through showResult and
  // closes the waiting box. Later pages only update the counts and the pager.
  m_searchPending = true;
  m_requestedPage = 1;
  if (!log->getLogPage(m_query, 0, m_pageSize, m_pageReceiver)) return false;
  // A total of 0 gives the moving bar, since the number of rows is not known yet.
  showProgress(coreText(kTextSearching), 0, 0);
  return true;
}

bool QVLogPage::OnSearchRemoteLog() {
  const QDateTime start = ui->m_pDateStart->dateTime();
  const QDateTime end = ui->m_pDateEnd->dateTime();
  if (!(start < end)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextStartNotBeforeEnd));
    return false;
  }
  QListWidgetItem* row = ui->m_pListDev->currentItem();
  if (!row || !m_devItems.contains(row)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoDevice));
    return false;
  }
  DeviceIteminfo* device = m_devItems.value(row);
  // The entry's data is the type code, 255 for all types, and not its position in the list.
  const int mainType = ui->m_pComMainType->currentData().toInt();
  // A local search still on its way is dropped with its receiver.
  delete m_pageReceiver;
  m_pageReceiver = nullptr;
  m_searchPending = false;
  // device is null when it was deleted after the list was built.
  if (!device || !m_remoteLog->OnSearchLog(start, end, mainType, device)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextDeviceNoAnswer));
    return false;
  }
  showProgress(coreText(kTextDeviceSearching).arg(0).arg(0), 0, 0);
  return true;
}

void QVLogPage::customEvent(QEvent* event) {
  if (event->type() != static_cast<QEvent::Type>(EVT_LOG_RECORDS)) return;
  auto* result = static_cast<QlogEvent*>(event);
  // userData tells whose search the records answer; those of another asker are ignored.
  if (result->userData() == m_remoteLog) onDeviceResult(result);
}

void QVLogPage::showResult(int rows) {
  ui->m_pLabItems->setText(coreText(kTextRecords).arg(rows));
  ui->m_pBtnBackup->setEnabled(rows > 0);
  // Counts the pages of the whole result, not of the rows held. The caller must have set
  // m_curPage, as pageChange writes it into the edit.
  m_pageCount = QVLogPaging::pageCount(rows);
  pageChange();
  ui->m_pTableLog->scrollToTop();
}

void QVLogPage::onDeviceResult(QlogEvent* event) {
  // With the query empty, no further page can be asked from the database for this result.
  m_query = QVLogQuery();
  m_curPage = 1;
  m_logModel->setLogs(event->takeLogs());
  // setLogs alone shows nothing; the page has to be cut from the records before the table has
  // rows.
  m_logModel->onePageLogs(1);
  showResult(m_logModel->itemCount());
  endWaiting();
  // An incomplete log is still shown, and the notice says how many records came.
  if (!m_remoteLog->lastSearchComplete()) QVNotice::show(QVNoticeType::Success, coreText(kTextDeviceIncomplete).arg(m_logModel->itemCount()));
}

void QVLogPage::onLocalPage(QlogEvent* event) {
  // Recovers the page from the offset: with 30 rows a page, offset 60 is page 3.
  const int page = event->offset() / m_pageSize + 1;
  // A page asked for before the last request is of no use any more.
  if (page != m_requestedPage) return;
  // Ownership of the records passes from the event to the model. A negative total is taken as 0.
  m_logModel->setPageLogs(qMax(0, event->total()), event->offset(), event->takeLogs());
  m_curPage = page;
  if (m_searchPending) {
    m_searchPending = false;
    showResult(m_logModel->itemCount());
    endWaiting();
    return;
  }
  // The rows counted again with this page (the log may have grown).
  m_pageCount = QVLogPaging::pageCount(m_logModel->itemCount());
  ui->m_pLabItems->setText(coreText(kTextRecords).arg(m_logModel->itemCount()));
  pageChange();
  ui->m_pTableLog->scrollToTop();
}

// ---- Paging -----------------------------------------------------------------------------

void QVLogPage::requestLocalPage(int page) {
  QVLog* log = QVLog::instance();
  if (!log || !m_pageReceiver || !m_query.isValid()) return;
  // m_curPage stays as it is until the page arrives. If page 2 and then page 5 are asked for, the
  // answer for 2 no longer matches and onLocalPage drops it.
  m_requestedPage = page;
  log->getLogPage(m_query, (page - 1) * m_pageSize, m_pageSize, m_pageReceiver);
}

void QVLogPage::showPage(int page) {
  // Also stops the previous button on page 1, the next button on the last page, and all four when
  // there is no result, where m_pageCount is 0.
  if (page < 1 || page > m_pageCount) return;
  if (m_logModel->onePageLogs(page)) {
    m_curPage = page;
    // The page was at hand, but an earlier request may still be on its way. If page 2 was asked
    // for and the operator returns to page 1, the late page 2 is dropped.
    m_requestedPage = page;
    pageChange();
    ui->m_pTableLog->scrollToTop();
    return;
  }
  requestLocalPage(page);
}

void QVLogPage::firstPage() { showPage(1); }

void QVLogPage::lastPage() { showPage(m_pageCount); }

// Counts from the page shown, not the one asked for, so a second click before the answer asks for
// the same page again.
void QVLogPage::nextPage() { showPage(m_curPage + 1); }

void QVLogPage::prevPage() { showPage(m_curPage - 1); }

void QVLogPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // typedPage gives 0 for a text that is not a page of this result.
    const int page = QVLogPaging::typedPage(ui->m_pEditPage->text(), m_pageCount);
    if (page == 0) {
      QVNotice::show(QVNoticeType::Success, coreText(kTextBadPage));
      return;
    }
    showPage(page);
  }
  // The key goes on to the parent widget, even after a page change; only a refused page number
  // ends here.
  event->ignore();
}

void QVLogPage::pageChange() {
  ui->m_pLabPages->setText(QStringLiteral("/%1").arg(m_pageCount));
  // Also replaces what the operator typed, so the edit goes back to the page really shown.
  ui->m_pEditPage->setText(QString::number(m_curPage));
  const QVLogPaging::Buttons b = QVLogPaging::buttons(m_curPage, m_pageCount);
  ui->m_pBtnFrist->setEnabled(b.first);
  ui->m_pBtnPrev->setEnabled(b.prev);
  ui->m_pBtnNext->setEnabled(b.next);
  ui->m_pBtnLast->setEnabled(b.last);
}

// ---- Waiting and progress ----------------------------------------------------------------

void QVLogPage::startWaiting() {
  // A search started while the box still shows leaves the box and its running timer as they are.
  if (m_busy.isShown()) return;
  // The result or the time-out closes it.
  m_busy.show(nullptr, mapToGlobal(rect().center()));
  m_waitTimer->start(kWaitMs);
}

void QVLogPage::endWaiting() {
  m_waitTimer->stop();
  // Search and backup share one progress line, so it stays while a backup is using it.
  if (!m_backup) hideProgress();
  m_busy.stop();
}

void QVLogPage::stopWaitForDialg() {
  if (!m_busy.isShown()) return;
  // A device that never answers: its result is still shown should it come.
  if (m_remoteLog->isSearching()) QVNotice::show(QVNoticeType::Success, coreText(kTextDeviceGaveUp));
  // Only the waiting ends. The receiver and m_searchPending remain, so a local result that comes
  // late is shown too.
  endWaiting();
}

void QVLogPage::showProgress(const QString& text, qint64 done, qint64 total) {
  ui->m_pLabProgress->setText(text);
  // The bar runs to 1000 whatever the total, which keeps 64-bit counts out of its int range: 450
  // of 1800 gives 250. A total of 0 sets the range 0 to 0, which Qt draws as a moving bar.
  ui->m_pProgress->setRange(0, total > 0 ? 1000 : 0);
  ui->m_pProgress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
  ui->m_pLabProgress->show();
  ui->m_pProgress->show();
}

void QVLogPage::hideProgress() {
  ui->m_pLabProgress->hide();
  ui->m_pProgress->hide();
}

// ---- Backup and import -------------------------------------------------------------------

void QVLogPage::backupBtnOnClicked() {
  // The disabled button is not enough to keep out a second backup, because a search result
  // arriving meanwhile enables it again through showResult.
  if (m_backup || m_logModel->itemCount() == 0) return;
  QVFileDialog dialog;
  dialog.m_fileMode = 0;
  dialog.m_acceptMode = 1;
  dialog.m_nameFilter = QStringLiteral(".xlsx");
  dialog.showDialog();
  if (dialog.m_selectedFile.isEmpty()) return;
  const QString path = QVLogBackupJob::backupPath(dialog.m_selectedFile);
  const bool device = ui->m_pTabWidget->currentIndex() != kLocalTab;
  const QVLogBackupJob::FirstColumn first =
      device ? QVLogBackupJob::FirstColumn::Device : QVLogBackupJob::FirstColumn::Group;
  QVLog* log = QVLog::instance();
  if (m_logModel->isPaged()) {
    if (!log || !m_query.isValid()) return;
    // A paged model holds a single page, so the job gets the query and reads the rows from the
    // database itself.
    m_backup = new QVLogBackupJob(path, first, log->logDatabase(), m_query, m_logModel->itemCount(), this);
  } else {
    // The job gets copies, because the model frees its records as soon as another result replaces
    // them.
    QVector<QVLogRow> rows;
    rows.reserve(m_logModel->itemCount());
    for (int i = 0; i < m_logModel->itemCount(); ++i)
      if (const QVLogBaseClass* record = m_logModel->getLogForIndex(i)) rows.append(QVLogRow::of(*record));
    m_backup = new QVLogBackupJob(path, first, std::move(rows), this);
  }
  connect(m_backup, &QVLogBackupJob::progress, this, &QVLogPage::onBackupProgress);
  connect(m_backup, &QVLogBackupJob::finished, this, &QVLogPage::onBackupFinished);
  ui->m_pBtnBackup->setEnabled(false);
  ui->m_pBtnSearch->setEnabled(false);
  ui->m_pBtnImport->setEnabled(false);
  showProgress(coreText(kTextSaving).arg(0).arg(m_logModel->itemCount()), 0, m_logModel->itemCount());
  m_backup->start();
  // The box lets the operator give up the backup.
  auto* box = new WaitingDialog(nullptr, WaitingDialog::WithClose);
  // The box deletes itself on closing, so nothing here keeps a pointer to it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  const QPoint centre = mapToGlobal(rect().center());
  box->move(centre - QPoint(box->width() / 2, box->height() / 2));
  connect(box, &WaitingDialog::canselProcessReq, m_backup, &QVLogBackupJob::cancel);
  // The box closes when the job is destroyed, whether it succeeded, failed or was cancelled. With
  // the box as context, the connection goes away if the box is closed first, and the lambda never
  // runs on a deleted box.
  connect(m_backup, &QObject::destroyed, box, [box] {
    box->Stop();
    box->close();
  });
  box->Start();
  box->show();
}

void QVLogPage::onBackupProgress(qint64 written, qint64 total) {
  showProgress(coreText(kTextSaving).arg(written).arg(qMax(total, written)), written, qMax(total, written));
}

void QVLogPage::onBackupFinished(bool ok, const QString& pathOrError) {
  QVLogBackupJob* job = m_backup;
  m_backup = nullptr;
  // The job is the sender of the signal being handled, so it may only be deleted once control is
  // back in the event loop.
  if (job) job->deleteLater();
  hideProgress();
  ui->m_pBtnSearch->setEnabled(true);
  // An import begun before the backup may still be running, and the button then stays off until
  // onImported.
  ui->m_pBtnImport->setEnabled(!m_importRunning);
  ui->m_pBtnBackup->setEnabled(m_logModel->itemCount() > 0);
  if (ok) {
    // The toast of a saved report file, which opens its folder.
    QVNotice::showFile(QVSavedFile::Report, pathOrError);
  } else if (pathOrError.isEmpty()) {
    // A failure without a text means the backup was cancelled.
    QVNotice::show(QVNoticeType::Success, coreText(kTextBackupCancelled));
  } else {
    qCWarning(lcLogPage) << "log backup failed:" << pathOrError;
    QVNotice::show(QVNoticeType::Success, coreText(kTextSaveFailed));
  }
}

void QVLogPage::importBtnOnClicked() {
  if (m_importRunning) return;
  QVFileDialog dialog;
  dialog.m_fileMode = 1;
  dialog.m_nameFilter = QStringLiteral("*.xml");
  dialog.showDialog();
  if (dialog.m_selectedFile.isEmpty()) return;
  // The previous thread has already posted its result, so the join is short. It is needed because
  // assigning to a std::thread that is still joinable ends the program.
  if (m_importThread.joinable()) m_importThread.join();
  m_importRunning = true;
  ui->m_pBtnImport->setEnabled(false);
  const QString path = dialog.m_selectedFile;
  // The worker gets its own copy of the path and touches no widget. The rows return through a
  // queued call, so onImported runs on the page's thread.
  m_importThread = std::thread([this, path] {
    QVLogXmlImport::Result read = QVLogXmlImport::readFile(path);
    QMetaObject::invokeMethod(
        this,
        [this, outcome = static_cast<int>(read.outcome), rows = std::move(read.rows), detail = read.detail]() mutable {
          onImported(outcome, std::move(rows), detail);
        },
        Qt::QueuedConnection);
  });
}

void QVLogPage::onImported(int outcome, QVector<QVLogRow> rows, const QString& detail) {
  m_importRunning = false;
  // A running backup keeps the button off; onBackupFinished turns it on again.
  ui->m_pBtnImport->setEnabled(!m_backup);
  using Outcome = QVLogXmlImport::Outcome;
  // Read and NotLogs both replace the result with the rows that came, possibly none. The other
  // outcomes only show a notice and leave the table as it was.
  switch (static_cast<Outcome>(outcome)) {
    case Outcome::Read:
    case Outcome::NotLogs: {
      // The file's entries replace the result; the columns stay those of
      // the last search.
      delete m_pageReceiver;
      // Pages of the earlier local search can no longer arrive and overwrite the file's entries.
      m_pageReceiver = nullptr;
      m_searchPending = false;
      m_query = QVLogQuery();
      QList<QVLogBaseClass*> records;
      records.reserve(rows.size());
      // toRecord makes a record for each row, and the model owns them from resetLogModel on.
      for (const QVLogRow& row : qAsConst(rows)) records.append(row.toRecord());
      m_logModel->resetLogModel(std::move(records));
      m_logModel->onePageLogs(1);
      m_curPage = 1;
      showResult(m_logModel->itemCount());
      return;
    }
    case Outcome::CannotOpen:
      QVNotice::show(QVNoticeType::Success, coreText(kTextFileUnopened).arg(detail));
      return;
    case Outcome::TooLarge:
      QVNotice::show(QVNoticeType::Success, coreText(kTextFileTooLarge));
      return;
    case Outcome::TooDeep:
      QVNotice::show(QVNoticeType::Success, coreText(kTextFileTooDeep));
      return;
    case Outcome::TooMany:
      QVNotice::show(QVNoticeType::Success, coreText(kTextFileTooMany));
      return;
    case Outcome::Entities:
      QVNotice::show(QVNoticeType::Success, coreText(kTextFileEntities));
      return;
    case Outcome::Malformed:
      QVNotice::show(QVNoticeType::Success, coreText(kTextFileMalformed).arg(detail));
      return;
  }
}
