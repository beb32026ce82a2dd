/*
 * Drives a network search from button press to filled table and hands chosen rows on to be stored.
 * A search empties the table and the records, takes a new serial number and then receives its
 * answers as events. Each kept answer becomes a record owned here and a pending row in the shared
 * model, and the end marker brings the rows into view. Adding works in two steps: a signal
 * announces the chosen rows, and updateDeviceLsStatus must be called afterwards to mark the stored
 * ones and wipe their credentials. Rows point at records, so rows are always deleted first.
 */
#include "device/search/Widget_Device_Online.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "device/models/QVEquipmentModel.h"
#include "device/dialogs/Widget_QBarcode.h"
#include "device/search/DeviceSearchLog.h"
#include "device/search/FoundDeviceJson.h"
#include "device/search/FoundDeviceList.h"
#include "device/search/QVEquipment.h"
#include "device/search/QVLanSearchWrapper.h"
#include "device/search/QVOnlineDevicesDelegate.h"
#include "device/search/QVOnlineDevicesModel.h"
#include "device/search/QVTextPair.h"
#include "device/search/SearchAddressRules.h"
#include "device/search/Widget_Device_Online_Add.h"
#include "device/search/Widget_Device_Online_NetFilter.h"
#include "device/search/widget_device_modify_new.h"
#include "device/table/QVEquipmentHeadView.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "ui_Widget_Device_Online.h"
#include "widgets/dialogs/Dialog_Base.h"

unsigned Widget_Device_Online::s_nNullDeviceID = 1;

namespace {

constexpr int kCheckSection = QVOnlineDevicesModel::kColumnCheck;
// Room around a header title (its frame and margins).
constexpr int kHeaderPadding = 16;
constexpr int kTextNetworkChangeNotSent = 4575;

// The back end of every search: the protocol selector stays hidden.
constexpr quint16 kSearchVendor = 0;

// The registry's search, or the wrapper's when none is registered.
std::shared_ptr<QVLanSearchApi> lanSearch() {
  // Asked again for each search, so an API registered later replaces the wrapper from the next
  // search on.
  if (std::shared_ptr<QVLanSearchApi> api = ServiceRegistry::instance().findShared<QVLanSearchApi>()) return api;
  static const auto wrapper = std::make_shared<QVLanSearchWrapper>();
  return wrapper;
}

// Runs a dialog body in the program's frame; the result code, and with 1
// the result object (now the caller's) in out.
int runDialog(Widget_DialogBase* body, const QString& title, QObject** out = nullptr) {
  Dialog_Base frame(body, title, nullptr, true, 0);
  const int result = frame.exec();
  // Any other result leaves out null, so callers can delete it without looking at the result code
  // first.
  if (out) *out = result == ResultAccepted ? frame.m_pOut : nullptr;
  return result;
}

}  // namespace

Widget_Device_Online::Widget_Device_Online(QWidget* parent) : QWidget(parent), ui(new Ui::Widget_Device_Online) {
  ui->setupUi(this);
  // Has to come first: it sets the header view, model and delegate pointers that the lines below
  // and CreatConnection use.
  InitWindos();
  // Added devices first, names descending; the model keeps the order
  // between searches.
  m_pHeadView->setSortIndicator(QVOnlineDevicesModel::kColumnOperation, Qt::DescendingOrder);
  // Enabling sorting makes the view sort at once by the current indicator, so the indicator is set
  // beforehand. The model is sorted through this call and remembers column 8, descending, for the
  // first search.
  ui->OnlineTableView->setSortingEnabled(true);
  m_pHeadView->setSortIndicatorShown(true);
  connect(m_pHeadView, &QHeaderView::sectionClicked, this, &Widget_Device_Online::sortByColumnRes);
  CreatConnection();
}

Widget_Device_Online::~Widget_Device_Online() {
  // Stopping first also clears m_searching, so no further answer is turned into a record while the
  // lists are torn down.
  stopRunningSearch();
  // The model outlives the tab and its rows point at the records.
  m_pModel->clearModel();
  clearDevInfoList();
  delete ui;
}

void Widget_Device_Online::InitWindos() {
  ui->m_pLabProtocol->setText(coreText(780));
  ui->m_pBtnRefresh->setText(coreText(781));
  ui->m_pBtnFlilterSearch->setText(coreText(782));
  ui->m_pTotalLab->setText(coreText(783));
  ui->m_pSelectLab->setText(coreText(784));
  ui->m_pBtnAddDevice->setText(coreText(767));
  ui->m_pBtnCancel->setText(coreText(755));
  ui->m_pTotalNumLab->setText(QStringLiteral("0"));
  ui->m_pSelectNumLab->setText(QStringLiteral("0"));
  for (QPushButton* button : {ui->m_pBtnRefresh, ui->m_pBtnFlilterSearch, ui->m_pBtnAddDevice, ui->m_pBtnCancel})
    button->setObjectName(QStringLiteral("tablebtn"));
  ui->m_pLabProtocol->hide();
  ui->m_pComDevType->hide();

  QvTableView* view = ui->OnlineTableView;
  m_pHeadView = new QVEquipmentHeadView(kCheckSection, Qt::Horizontal, view);
  m_pHeadView->setSectionsClickable(true);
  m_pHeadView->setMouseTracking(true);
  view->setHorizontalHeader(m_pHeadView);
  m_pHeadView->setStretchLastSection(true);
  m_pHeadView->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  view->setFocusPolicy(Qt::NoFocus);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setMouseTracking(true);
  view->verticalHeader()->hide();
  // The view does not take ownership of its model, and this one is shared by the whole process. It
  // is therefore emptied, not deleted, in the destructor.
  m_pModel = QVOnlineDevicesModel::getOnlineDeviceModel();
  view->setModel(m_pModel);
  m_pDelegate = new QVOnlineDevicesDelegate(this);
  view->setItemDelegate(m_pDelegate);
  fitColumns();
}

void Widget_Device_Online::fitColumns() {
  // The set widths, widened where a header or a value would be cut off in
  // the font the table shows.
  QvTableView* view = ui->OnlineTableView;
  const QAbstractItemView* items = view;  // where the size hint is public
  const QFontMetrics header = m_pHeadView->fontMetrics();
  int column = 0;
  // There are nine widths for columns 0 to 8; column 9 is the last one and stretches over the
  // remaining space. As an example, column 3 is set to 60, but a title 70 pixels wide needs 70 +
  // 16 and raises it to 86.
  for (const int width : kColumnWidths) {
    const QString title = m_pModel->headerData(column, Qt::Horizontal).toString();
    const int wanted = qMax(items->sizeHintForColumn(column), header.horizontalAdvance(title) + kHeaderPadding);
    view->setColumnWidth(column, qMax(width, wanted));
    ++column;
  }
}

// Ticks travel in a loop here: the header's check box ticks rows through the model, and a tick
// changed in a row goes back to the header as a combined state.
void Widget_Device_Online::CreatConnection() {
  connect(ui->m_pBtnRefresh, &QPushButton::clicked, this, &Widget_Device_Online::refresh);
  connect(ui->m_pBtnAddDevice, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnAddDeviceClicked);
  connect(ui->m_pBtnFlilterSearch, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnFilterSearchClicked);
  connect(m_pModel, &QVOnlineDevicesModel::checkStateToHeaderView, m_pHeadView,
          &QVEquipmentHeadView::onCheckStateChangeToTable);
  connect(m_pHeadView, &QVEquipmentHeadView::checkStateChange, m_pModel, &QVOnlineDevicesModel::onCheckStateChange);
  connect(m_pDelegate, &QVOnlineDevicesDelegate::GetP2PIDInfoRequest, this,
          &Widget_Device_Online::GetP2PIDInfoRespone);
  connect(m_pDelegate, &QVOnlineDevicesDelegate::AddDeviceRequest, this, &Widget_Device_Online::AddDeviceRespone);
  connect(m_pDelegate, &QVOnlineDevicesDelegate::EidtedDevInfoRequest, this,
          &Widget_Device_Online::EidtedDevInfoRespone);
  // The label is the connection's context object, so the connection ends with the label and the
  // longer-lived model cannot call the lambda after that.
  connect(m_pModel, &QVOnlineDevicesModel::selectedCount, ui->m_pSelectNumLab,
          [this](int count) { ui->m_pSelectNumLab->setText(QString::number(count)); });
}

QvTableView* Widget_Device_Online::tableView() const { return ui->OnlineTableView; }
QPushButton* Widget_Device_Online::refreshButton() const { return ui->m_pBtnRefresh; }
QPushButton* Widget_Device_Online::filterButton() const { return ui->m_pBtnFlilterSearch; }
QPushButton* Widget_Device_Online::addButton() const { return ui->m_pBtnAddDevice; }
QLabel* Widget_Device_Online::totalNumberLabel() const { return ui->m_pTotalNumLab; }
QLabel* Widget_Device_Online::selectNumberLabel() const { return ui->m_pSelectNumLab; }

QPoint Widget_Device_Online::getCenterPos() const {
  const QWidget* view = ui->OnlineTableView;
  return view->mapToGlobal(QPoint(0, 0)) + QPoint(view->width() / 2, view->height() / 2);
}

// ---- Searching ---------------------------------------------------------------

void Widget_Device_Online::stopRunningSearch() {
  m_search.stop();
  m_searching = false;
}

void Widget_Device_Online::refresh() {
  // clearModel emits no selectedCount, so without this line the old number would stand until the
  // search ends.
  ui->m_pSelectNumLab->setText(QStringLiteral("0"));
  SearchOnlineDev();
}

bool Widget_Device_Online::filterRefresh(const QString& startIp, const QString& stopIp) {
  // The dialog refuses such a range already; a range search never starts
  // from one it would not take.
  if (checkSearchRange(startIp, stopIp) != SearchRangeCheck::Accepted) return false;
  SearchOnlineDev(startIp, stopIp);
  return true;
}

void Widget_Device_Online::SearchOnlineDev(const QString& startIp, const QString& stopIp) {
  // Must precede clearDevInfoList below, because the rows hold pointers to the records deleted
  // there.
  m_pModel->clearModel();
  // Both search buttons stay disabled until endSearch enables them again.
  ui->m_pBtnRefresh->setEnabled(false);
  ui->m_pBtnFlilterSearch->setEnabled(false);
  // The rows of an earlier add go with the list.
  m_addList.clear();
  clearDevInfoList();
  stopRunningSearch();
  // Raised before the start, which passes it on as the context. If search 3 is replaced by search
  // 4, a late answer still carrying 3 fails the comparison in customEvent.
  ++m_searchSerial;
  m_searching = true;
  // The serial number only travels in the shape of a pointer; it is compared and never
  // dereferenced. The handle is stored in a member because ModifyOnlineDevRespone still sends
  // through it after the search has ended.
  m_search = QVLanSearchHandle::start(lanSearch(), searchRequestJson(startIp, stopIp), this,
                                      reinterpret_cast<void*>(m_searchSerial));
  const QPoint centre = getCenterPos();
  emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void Widget_Device_Online::customEvent(QEvent* event) {
  if (static_cast<int>(event->type()) != EVT_DEV_SEARCH_RESULT) return;
  // The cast relies on the type check above; other custom events have already returned.
  const auto* result = static_cast<QDevDataEvent*>(event);
  // Answers of a search that was stopped, or that has ended, stay out.
  if (!m_searching || result->m_context != reinterpret_cast<void*>(m_searchSerial)) return;
  const QByteArray text = result->m_data ? QByteArray(result->m_data) : QByteArray();
  // Allocated before the text is read because the reader fills it in. Every branch below must
  // either delete the record or leave it to m_devInfoList.
  auto* record = new DevinceInfo;
  switch (readFoundDevice(text, kSearchVendor, *record)) {
    case FoundText::End:
      delete record;
      endSearch();
      return;
    case FoundText::Refused:
      delete record;
      return;
    case FoundText::Device:
      // On true the record belongs to m_devInfoList and gets its row; on false nobody has taken
      // it, so it is deleted here.
      if (createDevInfoList(record))
        m_pModel->addDevice(record);
      else
        delete record;
      return;
  }
}

bool Widget_Device_Online::createDevInfoList(DevinceInfo* record) {
  return keepFoundDevice(record, m_devInfoList, s_nNullDeviceID);
}

void Widget_Device_Online::clearDevInfoList() {
  qDeleteAll(m_devInfoList);
  m_devInfoList.clear();
}

void Widget_Device_Online::endSearch() {
  // From here on customEvent ignores anything else that arrives with this search's serial.
  m_searching = false;
  ui->m_pBtnRefresh->setEnabled(true);
  ui->m_pBtnFlilterSearch->setEnabled(true);
  // The rows must be in the model before fitColumns, which measures their contents as well as the
  // titles.
  m_pModel->updateModel();
  fitColumns();
  stopWaitForDialg();
}

void Widget_Device_Online::stopWaitForDialg() {
  emit StopWaitForDialgRequest();
  // Counts records, which equals the number of rows because each kept record gets exactly one.
  ui->m_pTotalNumLab->setText(QString::number(m_devInfoList.size()));
}

// A click moves the header's indicator even to a column the model does not sort by. After a click
// on column 3, for example, the model keeps its column and order, and the indicator is put back to
// match them.
void Widget_Device_Online::sortByColumnRes(int section) {
  if (section == 1 || section == 2 || section == QVOnlineDevicesModel::kColumnOperation) {
    m_pModel->sort(section, m_pHeadView->sortIndicatorOrder());
    return;
  }
  const int column = m_pModel->getCurrentSortColumn();
  const Qt::SortOrder order = m_pModel->getCurrentSortOrder();
  m_pModel->sort(column, order);
  m_pHeadView->setSortIndicator(column, order);
}

// ---- Rows --------------------------------------------------------------------

QVEquipment* Widget_Device_Online::rowAt(int row) const {
  // Positions follow the display order, so a row number is good only until the next sort or
  // search.
  const QList<QVEquipment*> rows = m_pModel->toList();
  return row >= 0 && row < rows.size() ? rows.at(row) : nullptr;
}

void Widget_Device_Online::OnBtnAddDeviceClicked() {
  m_addList.clear();
  // Collects pointers to the model's own rows, so the credentials written below land in those rows
  // and not in copies.
  m_pModel->getCheckDevices(m_addList);
  if (m_addList.isEmpty()) return;
  QObject* out = nullptr;
  if (runDialog(new Widget_Device_Online_Add(nullptr), coreText(511), &out) != ResultAccepted) return;
  // A result of another type is deleted unread, and no request goes out.
  auto* pair = qobject_cast<QVTextPair*>(out);
  if (!pair) {
    delete out;
    return;
  }
  // One user name and password apply to every ticked row. They stay in the rows until
  // updateDeviceLsStatus wipes them.
  for (QVEquipment* row : m_addList) {
    row->m_user = pair->first();
    row->m_password = pair->second();
  }
  delete pair;
  emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::AddDeviceRespone(int row) {
  QVEquipment* r = rowAt(row);
  if (!r || r->m_bAdded) return;
  auto* body = new Widget_Device_Online_Add(nullptr);
  // The dialog is given the row itself, so its result object is not read here, only deleted.
  // Unlike the button for ticked rows, this path ignores ticks and adds the one row.
  body->LoginDevice(r);
  QObject* out = nullptr;
  const int result = runDialog(body, coreText(511), &out);
  delete out;
  if (result != ResultAccepted) return;
  // Replaces whatever an earlier add left in the list, so the receiver of the signal finds this
  // row alone.
  m_addList = {r};
  emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::updateDeviceLsStatus() {
  const QVEquipmentModel* devices = Model_ServiceLocator::service<QVEquipmentModel>();
  for (QVEquipment* row : m_addList) {
    // Stored means the device list has it now; a row whose device the
    // table page could not store stays as it was, to be added again.
    if (devices && devices->getDeviceAddStatus(row->m_p2pId, row->m_ip, row->m_mediaPort)) m_pModel->markAdded(row);
    // Wiped for every row of the add, stored or not; adding a row again needs the credentials
    // entered anew.
    row->m_user.clear();
    row->m_password.fill(QChar(u'\0'));
    row->m_password.clear();
  }
  m_addList.clear();
  // Comes after the loop because markAdded changes the added state without moving rows; this one
  // sort puts them all in place.
  m_pModel->afterAddOnlineDevice();
}

void Widget_Device_Online::GetP2PIDInfoRespone(int row) {
  const QString id = m_pModel->getDeviceP2PID(row);
  if (id.isEmpty()) return;
  auto* body = new Widget_QBarcode(nullptr);
  body->InitWindows(id);
  runDialog(body, coreText(608));
}

void Widget_Device_Online::OnBtnFilterSearchClicked() {
  QObject* out = nullptr;
  if (runDialog(new Widget_Device_Online_NetFilter(nullptr), coreText(607), &out) != ResultAccepted) return;
  auto* range = qobject_cast<QVTextPair*>(out);
  if (range) filterRefresh(range->first(), range->second());
  // Covers both a range that was used and an object of another type; deleting null does nothing.
  delete out;
}

// ---- Network change ----------------------------------------------------------

void Widget_Device_Online::EidtedDevInfoRespone(int row) {
  // Each row has its own record: the change reaches this device even when
  // another one answers at the same address.
  QVEquipment* r = rowAt(row);
  DevinceInfo* record = r ? r->devInfo() : nullptr;
  // Only a record still owned by this tab is passed on, since the dialog works on it directly.
  if (!record || !m_devInfoList.contains(record)) return;
  auto* body = new widget_device_modify_new(nullptr, record);
  // Connected before the dialog runs, so a change it requests is handled while runDialog is still
  // waiting.
  connect(body, &widget_device_modify_new::ModifyOnlineDevRequest, this,
          &Widget_Device_Online::ModifyOnlineDevRespone);
  const int result = runDialog(body, coreText(609));
  // Nothing typed for the change stays behind, sent or not.
  record->clearPassword();
  // Has to be last: refresh deletes all records, including the one used just above.
  if (result == ResultConfirmed) refresh();
}

void Widget_Device_Online::ModifyOnlineDevRespone(DEV_INFO_S* record) {
  if (!record) return;
  QByteArray request = networkChangeJson(*record);
  // Without a search object nothing is sent (-1).
  const int result = m_search.modifyFound(request);
  request.fill('\0');
  record->clearPassword();
  if (result != 0) {
    qCWarning(lcDeviceSearch).noquote() << "network change of" << record->previousIp << "not sent, result" << result;
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNetworkChangeNotSent));
  }
  // sender() is set only while a signal is being delivered, so a direct call closes nothing. The
  // dialog closes as confirmed even after a failed send, and the tab then searches again in both
  // cases.
  if (auto* dialog = qobject_cast<widget_device_modify_new*>(sender()))
    dialog->CloseSetDevDlg(ResultConfirmed, nullptr);
}
