// The row delegate of the device table: paints the check box, the login
// status, the device ID button and the operation buttons of every row (the
// buttons are painted, not placed) and turns mouse events on them into row
// signals. The button rectangles come from EquipmentButtonGeometry.
#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

class QPushButton;
class SSPushButton;

class QVEquipmentDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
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
};
