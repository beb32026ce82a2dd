// The delegate of the playback pages' channel trees: a check box on
// channel rows only, whose state is the tree model's remote-playback check
// (mode 1, role 359), local-playback check (mode 2, role 366) or
// picture-playback check (any other mode, role 369)
// rather than Qt's check state. A left press, or a double click, on the box
// toggles it at once; the release, other buttons and keys change nothing.
// Rows never show a focus frame.
#pragma once

#include <QStyledItemDelegate>

class QVPlayBackModelDelege : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kLocalPlaybackMode = 2;

  explicit QVPlayBackModelDelege(int mode, QObject* parent = nullptr);

  // The model role the delegate reads and writes.
  int checkRole() const;

 protected:
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  int m_mode;
};
