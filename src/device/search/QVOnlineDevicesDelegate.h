// The row delegate of the LAN search's result table: paints the device ID
// button (column 7), the add and edit buttons (column 8) and the check box
// (column 9), and turns clicks on them into row signals. The buttons are
// painted through the application style with never-shown button objects as
// the style's widget, so their style sheets apply.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStyle>
#include <QStyledItemDelegate>

class QPushButton;
class SSPushButton;

class QVOnlineDevicesDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kButtonSize = 25;
  static constexpr int kSpacing = 5;

  explicit QVOnlineDevicesDelegate(QObject* parent = nullptr);
  ~QVOnlineDevicesDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // The buttons of a cell: the device ID button centred; the add and edit
  // buttons as a centred pair 5 pixels apart, or the edit button alone
  // centred for an added row (its add rectangle is then empty).
  static QRect p2pButtonRect(const QRect& cell);
  static QRect addButtonRect(const QRect& cell, bool added);
  static QRect editButtonRect(const QRect& cell, bool added);

 signals:
  void GetP2PIDInfoRequest(int row);
  void AddDeviceRequest(int row);
  void EidtedDevInfoRequest(int row);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  bool p2pEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
  bool buttonEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);
  bool checkEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                  const QModelIndex& index);
  // button 0 add, 1 edit
  void setOperationEventState(QEvent* event, int button, int row);
  void drawButton(QPainter* painter, const QRect& rect, QStyle::State state, QPushButton* look) const;

  QPushButton* m_pP2PBtn = nullptr;
  SSPushButton* m_pAddBtn = nullptr;
  SSPushButton* m_pEditBtn = nullptr;
  QPoint m_mousePos{-1, -1};
  QStyle::State m_p2pState = QStyle::State_None;
  QStyle::State m_addState = QStyle::State_None;
  QStyle::State m_editState = QStyle::State_None;
};
