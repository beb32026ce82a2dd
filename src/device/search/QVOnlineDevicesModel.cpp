/*
 * Turns search records into a sortable, tickable table whose rows are heap objects owned by the
 * model. New rows gather in a pending list, and one reset moves them into the shown list, sorted
 * by the remembered column and order. Ticks count only for rows not yet added, and signals carry
 * the header's check state and the selected count outward. Rows point at their search records, so
 * the model must be cleared before those records are deleted.
 */
#include "device/search/QVOnlineDevicesModel.h"

#include <QBrush>
#include <QColor>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <memory>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "device/models/QVEquipmentModel.h"
#include "device/search/DevinceInfo.h"
#include "device/search/QVEquipment.h"
#include "settings/QVAppSettings.h"

namespace {

QString headerText(int column) {
  switch (column) {
    case 0: return coreText(157);
    case 1: return coreText(746);
    case 2: return coreText(788);
    case 3: return coreText(747);
    case 4: return coreText(748);
    case 5: return coreText(749);
    case 6: return coreText(906);
    case 7: return coreText(580);
    case 8: return coreText(817);
    default: return QStringLiteral(" ");
  }
}

bool sortable(int column) { return column == 1 || column == 2 || column == QVOnlineDevicesModel::kColumnOperation; }

QColor hoverColour() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::redThemeEdition) ? QColor(255, 102, 102) : QColor(204, 191, 137);
}

}  // namespace

QVOnlineDevicesModel::QVOnlineDevicesModel(QObject* parent) : QvTableModel(parent) {
  for (int c = 0; c < kColumns; ++c) m_headers << headerText(c);
}

QVOnlineDevicesModel::~QVOnlineDevicesModel() {
  qDeleteAll(m_rows);
  qDeleteAll(m_pending);
}

QVOnlineDevicesModel* QVOnlineDevicesModel::getOnlineDeviceModel() {
  static QMutex mutex;
  static std::unique_ptr<QVOnlineDevicesModel> instance;
  QMutexLocker lock(&mutex);
  // The lock covers only this creation, not later use of the model. No parent is given, so the
  // instance lives until the program's statics are destroyed.
  if (!instance) instance = std::make_unique<QVOnlineDevicesModel>();
  return instance.get();
}

QModelIndex QVOnlineDevicesModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns) return QModelIndex();
  return createIndex(row, column, m_rows.at(row));
}

int QVOnlineDevicesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int QVOnlineDevicesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_headers.size();
}

QVariant QVOnlineDevicesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
  const QVEquipment* r = m_rows.at(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        // The number is the display position, not part of the device, so it changes when the rows
        // are sorted.
        case 0: return index.row() + 1;
        case 1: return r->m_name;
        case 2: return r->m_ip;
        case 3: return r->m_mediaPort;
        case 4: return r->m_channelNum;
        case 5: return r->m_mac;
        case 6: return r->m_version;
        default: return QVariant();
      }
    case Qt::TextAlignmentRole:
      return static_cast<int>(Qt::AlignCenter);
    case Qt::BackgroundRole:
      if (index.row() != m_hoverRow) return QVariant();
      return QBrush(hoverColour());
    case Qt::CheckStateRole:
      // An invalid value means no check box at all, so a row already added offers nothing to tick.
      if (column != kColumnCheck || r->m_bAdded) return QVariant();
      return r->m_bTicked ? Qt::Checked : Qt::Unchecked;
    case AddedRole:
      return r->m_bAdded;
    case HasP2PIdRole:
      return !r->m_p2pId.isEmpty();
    case ProtocolRole:
      return r->m_protocol;
    default:
      return QVariant();
  }
}

bool QVOnlineDevicesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_rows.size()) return false;
  m_rows.at(index.row())->m_bTicked = value.toInt() == Qt::Checked;
  emit dataChanged(index, index);
  analyseTicks();
  return true;
}

QVariant QVOnlineDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
  if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size())
    return m_headers.at(section);
  return QVariant();
}

Qt::ItemFlags QVOnlineDevicesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (index.column() == kColumnCheck) f |= Qt::ItemIsUserCheckable;
  return f;
}

void QVOnlineDevicesModel::sort(int column, Qt::SortOrder order) {
  if (!sortable(column)) return;
  // Remembered even when the model is empty: updateModel sorts the rows of the next search by this
  // column and order, and afterAddOnlineDevice reuses them.
  m_sortColumn = column;
  m_sortOrder = order;
  beginResetModel();
  sortRows();
  endResetModel();
  analyseTicks();
}

void QVOnlineDevicesModel::sortRows() {
  // The comparators receive two rows and no column, so the column is put into this static before
  // the sort starts.
  QVEquipment::Sortline = m_sortColumn;
  // The comparators count equal keys as in order, which a sort must not be
  // given as its ordering; their negation with swapped arguments is strict.
  // Stable, so rows with equal keys keep their arrival order.
  if (m_sortOrder == Qt::DescendingOrder)
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const QVEquipment* a, const QVEquipment* b) { return !QVEquipment::DescendingtoData(b, a); });
  else
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const QVEquipment* a, const QVEquipment* b) { return !QVEquipment::AscendingtoData(b, a); });
}

int QVOnlineDevicesModel::addedCount() const {
  return int(std::count_if(m_rows.begin(), m_rows.end(), [](const QVEquipment* r) { return r->m_bAdded; }));
}

// Reports the tick state as a Qt::CheckState number. With 5 rows of which 2 are added, 3 are
// selectable: 3 ticks give 2 (checked), 1 tick gives 1 (partly checked), and no tick gives 0.
void QVOnlineDevicesModel::analyseTicks() {
  const int selectable = m_rows.size() - addedCount();
  const int ticked = int(
      std::count_if(m_rows.begin(), m_rows.end(), [](const QVEquipment* r) { return r->m_bTicked && !r->m_bAdded; }));
  emit checkStateToHeaderView(ticked == selectable ? 2 : ticked > 0 ? 1 : 0);
  emit selectedCount(ticked);
}

// Copies the shown values into a new row and also links the row to the record, which must
// therefore outlive it. No model signal is needed here because pending rows are not yet counted by
// rowCount.
void QVOnlineDevicesModel::addDevice(DevinceInfo* record) {
  auto* r = new QVEquipment(nullptr);
  r->setDevInfo(record);
  r->m_mediaPort = record->mediaPort;
  r->m_channelNum = record->channelNum;
  r->m_analogChannelNum = record->analogChannelNum;
  r->m_ip = record->ip;
  r->m_p2pId = record->p2pId;
  r->m_name = record->name;
  r->m_mac = record->mac;
  r->m_version = record->version;
  r->m_networkMode = record->networkMode;
  r->m_protocol = record->protocol;
  r->m_addByP2P = 0;
  const QVEquipmentModel* devices = Model_ServiceLocator::service<QVEquipmentModel>();
  // Asked once, on arrival; later only markAdded changes it. Without the device list service the
  // row counts as not added.
  r->m_bAdded = devices && devices->getDeviceAddStatus(record->p2pId, record->ip, record->mediaPort);
  r->m_bTicked = false;
  m_pending.append(r);
}

// Pointers handed out earlier by toList or getCheckDevices dangle after this, so callers must drop
// theirs as well.
void QVOnlineDevicesModel::clearModel() {
  beginResetModel();
  qDeleteAll(m_rows);
  qDeleteAll(m_pending);
  m_rows.clear();
  m_pending.clear();
  endResetModel();
  emit checkStateToHeaderView(0);
}

void QVOnlineDevicesModel::updateModel() {
  beginResetModel();
  m_rows.append(m_pending);
  // Drops the pointers without deleting the rows: m_rows owns them now, and a row left in both
  // lists would be deleted twice.
  m_pending.clear();
  sortRows();
  endResetModel();
  analyseTicks();
}

void QVOnlineDevicesModel::afterAddOnlineDevice() {
  for (QVEquipment* r : m_rows) r->m_bTicked = false;
  sort(m_sortColumn, m_sortOrder);
}

bool QVOnlineDevicesModel::markAdded(QVEquipment* row) {
  // Looked up by address before anything is read through the pointer, so one that is not in the
  // list is refused without being dereferenced.
  const int at = m_rows.indexOf(row);
  if (at < 0) return false;
  row->m_bAdded = true;
  row->m_bTicked = false;
  // Repaints columns 0 to 9 of this row but does not move it, although its added state may be the
  // sort key; afterAddOnlineDevice sorts again.
  emit dataChanged(index(at, 0), index(at, kColumns - 1));
  analyseTicks();
  return true;
}

void QVOnlineDevicesModel::getCheckDevices(QList<QVEquipment*>& out) const {
  for (QVEquipment* r : m_rows)
    if (r->m_bTicked && !r->m_bAdded) out.append(r);
}

QString QVOnlineDevicesModel::getDeviceP2PID(int row) const {
  return row >= 0 && row < m_rows.size() ? m_rows.at(row)->m_p2pId : QString();
}

void QVOnlineDevicesModel::onCheckStateChange(int state) {
  beginResetModel();
  // Rows already added are ticked too, but getCheckDevices skips them and the count below
  // subtracts them: 5 rows with 2 added report 3. The header state is not sent back, since the
  // request carries it.
  for (QVEquipment* r : m_rows) r->m_bTicked = state == Qt::Checked;
  endResetModel();
  emit selectedCount(state == Qt::Checked ? m_rows.size() - addedCount() : 0);
}
