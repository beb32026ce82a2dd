/*
 * Serves the device table from two lists: m_devices holds the devices in sorted order, and m_shown
 * is the copy that the row count and display texts read. InitData passes m_loaded to the table's
 * read, and InitListParam then takes the devices found there into the model. Sorting rearranges
 * m_devices and ends in SetDeviceInfo, which copies the list again inside a model reset. Check
 * marks live on the device objects, and the header's state is counted from them.
 */
#include "device/models/QVEquipmentModel.h"

#include <algorithm>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"

namespace {
// Header text ids of columns 1 to 10 (column 0 is the check box column).
constexpr int kNumberText = 157;
constexpr int kNameText = 746;
constexpr int kAddressText = 726;
constexpr int kDeviceTypeText = 727;
constexpr int kProtocolText = 728;
constexpr int kStateText = 268;
constexpr int kPortText = 747;
constexpr int kChannelsText = 748;
constexpr int kDeviceIdText = 580;
constexpr int kOperationText = 817;
constexpr int kIpCameraUi = 4;
}  // namespace

QVEquipmentModel::QVEquipmentModel(QObject* parent, DataBaseWrap* db) : QAbstractTableModel(parent), m_db(db) {
  m_headers << tr(" ") << coreText(kNumberText) << coreText(kNameText) << coreText(kAddressText)
            << coreText(kDeviceTypeText) << coreText(kProtocolText) << coreText(kStateText) << coreText(kPortText)
            << coreText(kChannelsText) << coreText(kDeviceIdText) << coreText(kOperationText);
}

// Devices still in m_loaded were not taken over by InitListParam, the step that gives them this
// model as parent, so they are deleted by hand here.
QVEquipmentModel::~QVEquipmentModel() {
  // The device objects belong to the model (their QObject parent).
  qDeleteAll(*m_loaded);
  m_loaded->clear();
}

qvTreeModel* QVEquipmentModel::tree() const { return Model_ServiceLocator::service<qvTreeModel>(); }

int QVEquipmentModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown.size(); }

int QVEquipmentModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_headers.size(); }

// Display texts come from m_shown and the device roles from m_devices, both by the same row
// number. The two lists must therefore line up row by row, so a change to m_devices has to be
// followed by a new copy into m_shown.
QVariant QVEquipmentModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.column() < 0) return QVariant();
  const int row = index.row();
  if (role == Qt::DisplayRole) {
    if (row >= m_shown.size()) return QVariant();
    const DeviceIteminfo* dev = m_shown.at(row);
    switch (index.column()) {
      case 1: return row + 1;
      case 2: return dev->m_name;
      case 3: return dev->m_address;
      case 4: return dev->m_equipmentType;
      case 5: return dev->m_agreementType;
      case 7: return int(dev->m_port);
      case 8: return uint(dev->m_channelNum);
      case 9: return dev->m_p2pID.isEmpty() ? QVariant(QString()) : QVariant();
      default: return QVariant();
    }
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  const DeviceIteminfo* dev = row < m_devices.size() ? m_devices.at(row) : nullptr;
  if (!dev) return QVariant();
  switch (role) {
    case Qt::CheckStateRole: return index.column() == 0 ? QVariant(dev->m_checkState) : QVariant();
    case ConnectedRole: return dev->m_connected;
    case HasIdRole: return dev->m_hasP2pId;
    case LoginStatusRole: return dev->m_connStatus;
    case UpgradeRole: return dev->m_devType == kIpCameraUi ? 0 : dev->m_upgradeState;
    case VendorRole: return dev->m_factoryType;
    default: return QVariant();
  }
}

bool QVEquipmentModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= m_devices.size() || !value.isValid()) return false;
  DeviceIteminfo* dev = m_devices.at(index.row());
  if (role == ConnectedRole) {
    dev->setConnected(value.toBool());
    return true;
  }
  if (role == Qt::CheckStateRole) {
    dev->setCheckState(value.toInt());
    // One row can change the overall state, so it is counted again over all devices and sent to
    // the header.
    emit checkStateToHeaderView(headerCheckState());
    return true;
  }
  return false;
}

QVariant QVEquipmentModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
    return QVariant();
  return m_headers.at(section);
}

Qt::ItemFlags QVEquipmentModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == 0) return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void QVEquipmentModel::sort(int column, Qt::SortOrder order) {
  // A refused column leaves the stored one alone. That one starts at 2 and is replaced only by a
  // column that passed this check, so sorting again with it, as InitModel and addDeviceInfo do,
  // always gets through to the reset in SetDeviceInfo.
  if (column < 2 || column > 6) return;
  m_sortColumn = column;
  m_sortOrder = order;
  // The comparisons take two devices and no column, so the column is set in this static member
  // before the sort starts.
  DeviceIteminfo::Sortline = column;
  // The device comparisons answer "not after"; a strict order is what a
  // sort needs (a non-strict one may run past the list's ends).
  if (order == Qt::AscendingOrder) {
    std::stable_sort(m_devices.begin(), m_devices.end(), [](const DeviceIteminfo* a, const DeviceIteminfo* b) {
      // For two equal devices the comparison is true both ways round, so its negation is false
      // both ways, and the stable sort keeps their present order.
      return !DeviceIteminfo::AscendingtoData(b, a);
    });
  } else {
    std::stable_sort(m_devices.begin(), m_devices.end(), [](const DeviceIteminfo* a, const DeviceIteminfo* b) {
      return !DeviceIteminfo::DescendingtoData(b, a);
    });
  }
  SetDeviceInfo(0);
}

// A negative first counts as 0, and one past the end shows no rows. The reset makes views drop
// their selection and persistent indexes, so no index may be kept across this call.
void QVEquipmentModel::SetDeviceInfo(int first) {
  beginResetModel();
  m_shown = m_devices.mid(qMax(first, 0));
  endResetModel();
  emit checkStateToHeaderView(headerCheckState());
}

int QVEquipmentModel::headerCheckState() const {
  int checked = 0;
  for (const DeviceIteminfo* dev : m_devices)
    if (dev->m_checkState == Qt::Checked) ++checked;
  // An empty list has to end here: further down, 0 checked of 0 devices would count as all
  // checked. Of 3 devices, 2 checked give partly checked and 3 give checked.
  if (checked == 0) return Qt::Unchecked;
  return checked == m_devices.size() ? Qt::Checked : Qt::PartiallyChecked;
}

// The rows stay as they are until InitListParam is called, which has to wait until the list has
// been filled.
void QVEquipmentModel::InitData(QObject* receiver) {
  m_loaded = std::make_shared<QList<DeviceIteminfo*>>();
  QVEquipmentTable(nullptr, m_db).getDevices(*m_loaded, receiver);
}

void QVEquipmentModel::InitListParam() {
  const QList<DeviceIteminfo*> loaded = *m_loaded;
  // Emptied as soon as it is copied, so a second call finds nothing to take over and cannot append
  // the same devices twice.
  m_loaded->clear();
  beginResetModel();
  for (DeviceIteminfo* dev : loaded) {
    dev->setParent(this);
    dev->CreateConnection();
    m_devices.append(dev);
  }
  // Both maps are rebuilt from all devices, which also drops names that getNewDevName reserved
  // without a device following. If two devices share a name, the later one's ID is kept.
  m_idMap.clear();
  m_nameMap.clear();
  for (DeviceIteminfo* dev : qAsConst(m_devices)) {
    m_idMap.insert(dev->m_ID, dev);
    m_nameMap.insert(dev->m_name, dev->m_ID);
  }
  // No sorting happens here; newly loaded devices stand at the end in load order until InitModel
  // or another sort runs.
  m_shown = m_devices;
  endResetModel();
}

DeviceIteminfo* QVEquipmentModel::getDeviceByRow(int row) const {
  return row >= 0 && row < m_devices.size() ? m_devices.at(row) : nullptr;
}

void QVEquipmentModel::onCheckStateChange(int state) {
  // The header sends its partly checked state again on a press beside its
  // box; the rows keep their own marks then (a row is checked or not).
  if (state != Qt::Unchecked && state != Qt::Checked) return;
  beginResetModel();
  for (DeviceIteminfo* dev : qAsConst(m_devices)) dev->setCheckState(state);
  endResetModel();
}

// The device with the given ID is passed over, so an edited device may keep its own name. With an
// ID that no device has, every row counts.
bool QVEquipmentModel::checkDevice(const qint64& id, const QString& name) const {
  return std::any_of(m_shown.begin(), m_shown.end(),
                     [&](const DeviceIteminfo* d) { return qint64(d->m_ID) != id && d->m_name == name; });
}

bool QVEquipmentModel::checkDevice(const qint64& id, const QString& address, int port) const {
  return std::any_of(m_shown.begin(), m_shown.end(), [&](const DeviceIteminfo* d) {
    return qint64(d->m_ID) != id && d->m_address == address && int(d->m_port) == port;
  });
}

// An empty p2pid would match any other device that has no ID, so this check is meaningful only for
// a filled one.
bool QVEquipmentModel::checkP2PID(const qint64& id, const QString& p2pid) const {
  return std::any_of(m_shown.begin(), m_shown.end(),
                     [&](const DeviceIteminfo* d) { return qint64(d->m_ID) != id && d->m_p2pID == p2pid; });
}

// Passes over no device, unlike the checks above, so it suits a device that is not in the list
// yet. Either a filled ID or the address and port together are enough for a match.
bool QVEquipmentModel::getDeviceAddStatus(const QString& p2pid, const QString& address, int port) const {
  if (!p2pid.isEmpty() &&
      std::any_of(m_devices.begin(), m_devices.end(), [&](const DeviceIteminfo* d) { return d->m_p2pID == p2pid; }))
    return true;
  return std::any_of(m_devices.begin(), m_devices.end(),
                     [&](const DeviceIteminfo* d) { return d->m_address == address && int(d->m_port) == port; });
}

// With "Cam" and "Cam(1)" taken, candidate and base "Cam" give "Cam(2)": the counter goes to 1,
// finds that name in use, and goes to 2. It is then set back to 0, so the next call counts from 1
// again.
QString QVEquipmentModel::getNewDevName(const QString& candidate, const QString& base) {
  QString name = candidate;
  while (m_nameMap.contains(name)) {
    ++m_nameCounter;
    name = QStringLiteral("%1(%2)").arg(base).arg(m_nameCounter);
  }
  m_nameCounter = 0;
  // Reserves the name at once, so that a second call before the device is added cannot return it
  // too. The 1 only fills the place; addDeviceInfo puts the device's ID there.
  m_nameMap.insert(name, 1);
  return name;
}

QList<DeviceIteminfo*> QVEquipmentModel::getSupportFaceOPDev() const {
  QList<DeviceIteminfo*> out;
  for (DeviceIteminfo* dev : m_devices)
    if (dev->m_supportFaceOP) out << dev;
  return out;
}

QList<DeviceIteminfo*> QVEquipmentModel::getSupportRemoteLogOPDev() const {
  QList<DeviceIteminfo*> out;
  for (DeviceIteminfo* dev : m_devices)
    if (dev->m_paramWrap && dev->m_paramWrap->isSupportRemoteLogOP()) out << dev;
  return out;
}
