// Draws the download table's own cells: the check box with the row number,
// the progress bar of a downloading row and the underlined path of a
// downloaded file; a press on the check box toggles the row, a press on a
// path shows the file in the desktop's file manager.
#pragma once

#include <QStyledItemDelegate>

class QVPBDownloadFileDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  QVPBDownloadFileDelegate();

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The style's check-box indicator, centred vertically and on the first
  // quarter of the cell.
  static QRect getCheckBoxRect(const QStyleOptionViewItem& option);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
