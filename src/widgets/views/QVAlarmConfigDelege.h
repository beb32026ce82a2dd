// The check boxes of a channel tree over the group tree model, for the pages
// that tick channels for a strategy: the alarm configuration (the tree's
// role 363, mode non-zero) and the local-record schedule (role 365, mode 0).
// A node whose role answers "UnShowCheckBox" shows no box. A left press or
// double click in the box ticks an unticked or partly ticked node and
// unticks a ticked one through the model (the nodes above and below follow
// there), then tells the page to repaint its tree; every other mouse event
// inside the box is taken without a change, and no key toggles a box.
#pragma once

#include <QStyledItemDelegate>

class QVAlarmConfigDelege : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kAlarmConfigRole = 363;
  static constexpr int kLocalRecordRole = 365;

  // roleChoice non-zero: the alarm configuration's marks; 0: the
  // local-record schedule's.
  explicit QVAlarmConfigDelege(int roleChoice, QObject* parent = nullptr);

  int checkRole() const { return m_roleChoice != 0 ? kAlarmConfigRole : kLocalRecordRole; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  // A mark changed (role 363).
  void UpDateConfigView();
  // A mark changed (role 365).
  void UpDatascheduleView();

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  int m_roleChoice;
};
