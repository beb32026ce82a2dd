// The record path table's delegate: the check box of column 0 (a press on
// its indicator flips it), an edit button in column 3 (press and release on
// it: ModifyPath) and a double click on the folder in column 2 (ChangePath).
#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

class qvlocaldiskdelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kButtonSize = 20;

  explicit qvlocaldiskdelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  // The edit button inside a cell.
  static QRect buttonRect(const QRect& cell);

 signals:
  void ModifyPath(int row);
  void ChangePath(int row);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  int m_pressState = -1;  // -1 none, 1 pressed, 0 hovered
  QPoint m_mousePos;
};
