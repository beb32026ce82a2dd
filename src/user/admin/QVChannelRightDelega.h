// The check boxes of the account dialog's channel tree: each row shows its
// rights check mark (role 362 of the group tree) as a check box, the tree's
// top node none; a left press or double click on the box toggles the mark
// through the model, whose rows above follow.
#pragma once

#include <QStyledItemDelegate>

class QVChannelRightDelega : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The group tree's role of the rights check marks.
  static constexpr int kRightsRole = 362;

  explicit QVChannelRightDelega(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void UpdataRightTree();

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
