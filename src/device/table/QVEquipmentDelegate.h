// The row delegate of the device table: paints the check box, the login
// status, the device ID button and the operation buttons of every row (the
// buttons are painted, not placed) and turns mouse events on them into row
// signals. The button rectangles come from EquipmentButtonGeometry.
#pragma once

#include <QIcon>
#include <QString>
#include <QStyledItemDelegate>
#include <memory>

#include "device/table/EquipmentButtonGeometry.h"
#include "widgets/views/TableCellButtons.h"

class QMouseEvent;
class QPushButton;
class SSPushButton;

class QVEquipmentDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Columns of the device list model that the delegate paints itself.
  static constexpr int kCheckColumn = 0;
  static constexpr int kStatusColumn = 6;
  static constexpr int kDeviceIdColumn = 9;
  static constexpr int kOperationsColumn = 10;
  // The customer edition that leaves the edit button out of the operations
  // column; no edition of this build has it.
  static constexpr bool kEditLeftOutEdition = false;

  explicit QVEquipmentDelegate(QObject* parent = nullptr);
  ~QVEquipmentDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void ModifyInfo(int row);
  void deleteInfo(int row);
  void RemoteInfo(int row);
  void getP2PID(int row);
  void upgradeDev(int row);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  bool checkBoxEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index);
  bool statusEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
  bool deviceIdEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
  bool operationEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
  // Press, release or move on one button's rectangle: the mouse state, the
  // result flag and, for a left release inside, true (the caller emits).
  bool buttonMouse(const QMouseEvent* mouse, const QRect& rect);
  void drawStatus(QPainter* painter, const QRect& rect, bool connected) const;
  void setUpgradePicture(const QString& picture) const;
  void pointingCursor();
  void releaseCursor();
  EquipmentRowState rowState(const QModelIndex& index) const;

  // Never shown: the style's widget argument, so that the style sheet's
  // rules for them apply.
  std::unique_ptr<QPushButton> m_deviceIdButton;
  std::unique_ptr<QPushButton> m_statusButton;
  std::unique_ptr<SSPushButton> m_editButton;
  std::unique_ptr<SSPushButton> m_remoteButton;
  std::unique_ptr<SSPushButton> m_deleteButton;
  std::unique_ptr<SSPushButton> m_upgradeButton;
  // The picture the upgrade button's border image was cut from last.
  mutable QString m_upgradePicture;
  QIcon m_onlineIcon;
  QIcon m_offlineIcon;
  TableCellButtons m_buttons{QSize(kEquipmentButtonSize, kEquipmentButtonSize), kEquipmentButtonSpacing};
  bool m_result = false;
  bool m_cursorSet = false;  // the pointing hand is this delegate's override cursor
};
