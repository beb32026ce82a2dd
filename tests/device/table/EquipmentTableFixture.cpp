/*
 * Builds a live table of fake devices and gives tests ways to aim mouse events at it and read back
 * the outcome. SetUp wires header, model and delegate together, and rows come afterwards through
 * addRows. Rectangles computed from the view's current layout supply the positions, which go
 * either straight to the delegate or through the viewport. Row signals collect in one shared list
 * until takeSignals drains it.
 */
#include "EquipmentTableFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "core/device/DeviceIteminfo.h"
#include "device/table/QVEquipmentDelegate.h"
#include "device/table/QVEquipmentHeadView.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {

namespace {

// Odd and even widths among the painted columns; an odd row height.
const int kColumnWidths[QVEquipmentModel::kColumns] = {40, 40, 100, 110, 80, 80, 61, 60, 60, 60, 151};
constexpr int kRowHeight = 41;

}  // namespace

void EquipmentTableFixture::SetUp() {
  installWidgetServices();
  delegate = new QVEquipmentDelegate(&view);
  header = new QVEquipmentHeadView(0, Qt::Horizontal, &view);
  view.setHorizontalHeader(header);
  view.setModel(&model);
  view.setItemDelegate(delegate);
  // Synthetic moves carry no held button, and Qt delivers such moves only to widgets that track
  // the mouse.
  view.setMouseTracking(true);
  // Sections exist only once the header has a model, so widths set before setModel would be
  // ignored.
  for (int c = 0; c < QVEquipmentModel::kColumns; ++c) header->resizeSection(c, kColumnWidths[c]);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(kRowHeight);
  view.verticalHeader()->hide();
  // The columns add up to 842 px and four rows to 164, so nothing scrolls until a test shrinks the
  // view.
  view.resize(1000, 280);
  // State travels both ways: the header's box sets the rows, and row changes come back to the box.
  QObject::connect(header, &QVEquipmentHeadView::checkStateChange, &model, &QVEquipmentModel::onCheckStateChange);
  QObject::connect(&model, &QVEquipmentModel::checkStateToHeaderView, header,
                   &QVEquipmentHeadView::onCheckStateChangeToTable);
  const auto record = [this](const char* name) {
    return [this, name](int row) { emitted << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(row); };
  };
  QObject::connect(delegate, &QVEquipmentDelegate::ModifyInfo, record("ModifyInfo"));
  QObject::connect(delegate, &QVEquipmentDelegate::RemoteInfo, record("RemoteInfo"));
  QObject::connect(delegate, &QVEquipmentDelegate::deleteInfo, record("deleteInfo"));
  QObject::connect(delegate, &QVEquipmentDelegate::upgradeDev, record("upgradeDev"));
  QObject::connect(delegate, &QVEquipmentDelegate::getP2PID, record("getP2PID"));
  view.show();
  // A failure here returns from this function only: an overriding SetUp still runs on, then gtest
  // skips the test body.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
}

// Override cursors form one application-wide stack, so leftovers would reach the next test.
void EquipmentTableFixture::TearDown() {
  // Whatever a failed check left behind.
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Numbering continues from the current row count, so a second call adds to the rows instead of
// repeating names.
void EquipmentTableFixture::addRows(const QList<EquipmentRow>& rows) {
  for (const EquipmentRow& row : rows) {
    auto* dev = new DeviceIteminfo(false);
    dev->m_ID = static_cast<quint64>(model.rowCount() + 1);
    dev->m_name = QStringLiteral("r%1").arg(model.rowCount());
    dev->m_address = QStringLiteral("127.0.0.%1").arg(model.rowCount() + 1);
    dev->m_isVirtual = true;  // never logs in
    dev->m_connected = row.connected;
    dev->m_connStatus = row.status;
    dev->m_hasP2pId = row.hasId;
    dev->m_deviceID = row.hasId ? QStringLiteral("QV%1ABCDEFGHIJ").arg(model.rowCount()) : QString();
    dev->m_upgradeState = row.upgradeState;
    dev->m_factoryType = row.vendorType;
    dev->m_devType = row.uiType;
    model.addDeviceInfo(dev);
  }
}

// Tests write fields through this pointer to change a row's state in place, bypassing setData.
DeviceIteminfo* EquipmentTableFixture::device(int row) const { return model.getDeviceByRow(row); }

QRect EquipmentTableFixture::cellRect(int row, int column) const { return view.visualRect(model.index(row, column)); }

// n must match the buttons the row shows, as it shifts the whole group. The grid line leaves 150
// of the 151 px: three buttons start at (150 - 85) / 2 = 32, four at (150 - 115) / 2 = 17.
QRect EquipmentTableFixture::operationRect(int row, int n, int i) const {
  return equipmentOperationRect(cellRect(row, QVEquipmentModel::kColumns - 1), n, i);
}

QRect EquipmentTableFixture::singleButtonRect(int row, int column) const {
  return equipmentSingleButtonRect(cellRect(row, column));
}

QRect EquipmentTableFixture::checkIndicatorRect(int row) const {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.rect = cellRect(row, 0);
  // Without this feature the style reserves no room for the box.
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
}

QStyleOptionViewItem EquipmentTableFixture::cellOption(int row, int column) const {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.rect = cellRect(row, column);
  option.widget = &view;
  option.state |= QStyle::State_Enabled;
  return option;
}

bool EquipmentTableFixture::send(QEvent::Type type, int row, int column, const QPoint& pos, Qt::MouseButton button) {
  const QModelIndex index = model.index(row, column);
  const QStyleOptionViewItem option = cellOption(row, column);
  if (type == QEvent::MouseMove) button = Qt::NoButton;
  // Qt's held buttons include the one just pressed but no longer the one just released.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, QPointF(pos), QPointF(pos), QPointF(view.viewport()->mapToGlobal(pos)), button, held,
                    Qt::NoModifier);
  return delegate->editorEvent(&event, &model, option, index);
}

void EquipmentTableFixture::sendToView(QEvent::Type type, const QPoint& pos, Qt::MouseButton button) {
  if (type == QEvent::MouseMove) button = Qt::NoButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, QPointF(pos), QPointF(pos), QPointF(view.viewport()->mapToGlobal(pos)), button, held,
                    Qt::NoModifier);
  // Delivery is synchronous, so effects can be checked on return.
  QApplication::sendEvent(view.viewport(), &event);
}

int EquipmentTableFixture::checkState(int row) const {
  return model.data(model.index(row, 0), Qt::CheckStateRole).toInt();
}

// Goes through setData so the header hears of the change; rows past the list's end keep their
// state.
void EquipmentTableFixture::setChecks(const QList<int>& states) {
  for (int r = 0; r < states.size(); ++r) model.setData(model.index(r, 0), states.at(r), Qt::CheckStateRole);
}

QStringList EquipmentTableFixture::takeSignals() {
  const QStringList out = emitted;
  emitted.clear();
  return out;
}

}  // namespace qvtest
