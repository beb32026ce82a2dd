/*
 * Paints three columns over the standard cell and turns mouse presses in them into a model change
 * or a file-manager call. The row data comes through the model's own roles, where an invalid
 * progress or path means there is nothing to draw. Painting and hit testing share
 * getCheckBoxRect(), so the box that is drawn is also the area that reacts.
 */
#include "playback/download/QVPBDownloadFileDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>

#include "playback/download/QVPBDownloadFileModel.h"
#include "widgets/notices/FolderReveal.h"

namespace {

constexpr int kInset = 8;
constexpr int kNumberGap = 6;
constexpr int kNumberWidth = 50;
const char kChecked[] = ":/png/res/darkgreen/png/Equipmentmanagement/Checkbox_selected.png";
const char kUnchecked[] = ":/png/res/darkgreen/png/Equipmentmanagement/Checkbox_unselected.png";

}  // namespace

QVPBDownloadFileDelegate::QVPBDownloadFileDelegate() : QStyledItemDelegate(nullptr) {}

QRect QVPBDownloadFileDelegate::getCheckBoxRect(const QStyleOptionViewItem& option) {
  QStyleOptionButton button;
  // Only the size of the indicator is used; its position comes from the cell. In a cell 120 wide
  // starting at x 0, a 16 pixel box begins at 120 / 4 - 8 = 22, which leaves the room to its right
  // for the row number.
  const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button);
  const int w = indicator.width();
  const int h = indicator.height();
  const QRect& cell = option.rect;
  return QRect(cell.x() + cell.width() / 4 - w / 2, cell.y() + cell.height() / 2 - h / 2, w, h);
}

void QVPBDownloadFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  // The base class goes first: it paints background, selection and display text, and would cover
  // the parts below if called later.
  QStyledItemDelegate::paint(painter, option, index);
  switch (index.column()) {
    case QVPBDownloadFileModel::CheckColumn: {
      const bool checked = index.data(QVPBDownloadFileModel::CheckedRole).toBool();
      QStyleOptionButton box;
      box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
      box.icon = QIcon(QLatin1String(checked ? kChecked : kUnchecked));
      box.iconSize = QSize(14, 14);
      box.rect = getCheckBoxRect(option);
      // A push-button label draws the icon without a button frame, so the picture alone looks like
      // the check box.
      QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &box, painter);
      // The view uses the same painter for other cells, so the pen must not stay changed.
      painter->save();
      painter->setPen(Qt::black);
      // As high as the cell, so that a font taller than the box is not cut.
      const QRect number(box.rect.right() + kNumberGap, option.rect.top(), kNumberWidth, option.rect.height());
      painter->drawText(number, Qt::AlignLeft | Qt::AlignVCenter, QString::number(index.row() + 1));
      painter->restore();
      break;
    }
    case QVPBDownloadFileModel::StateColumn: {
      const QVariant progress = index.data(QVPBDownloadFileModel::ProgressRole);
      // The model gives no value at 0 percent, so the bar first appears at 1.
      if (!progress.isValid()) break;
      const int p = progress.toInt();
      QStyleOptionProgressBar bar;
      bar.initFrom(option.widget ? option.widget : nullptr);
      // initFrom() sets the rectangle of the whole widget, so the cell's own must be assigned
      // after it.
      bar.rect = option.rect.adjusted(kInset, kInset, -kInset, -kInset);
      bar.minimum = 0;
      bar.maximum = 100;
      bar.progress = p;
      bar.text = QStringLiteral("%1%").arg(p);
      bar.textAlignment = Qt::AlignCenter;
      bar.textVisible = true;
      // Handed to the style so that one which looks at the widget, for instance for style-sheet
      // rules, treats the cell as a progress bar.
      QProgressBar styleWidget;
      painter->save();
      painter->setPen(Qt::black);
      QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, &styleWidget);
      painter->restore();
      break;
    }
    case QVPBDownloadFileModel::PathColumn: {
      const QVariant path = index.data(QVPBDownloadFileModel::PathRole);
      if (!path.isValid()) break;
      const QRect& cell = option.rect;
      const int width = cell.width() - 2 * kInset;
      // Cutting in the middle keeps the start of the path and the file name readable.
      const QString text = QFontMetrics(QFont()).elidedText(path.toString(), Qt::ElideMiddle, width);
      painter->save();
      painter->setPen(QPen(Qt::blue, 1));
      painter->drawText(QRect(cell.x() + kInset, cell.y() + kInset, width, cell.height() - 2 * kInset), text);
      painter->drawLine(cell.x() + kInset, cell.bottom() - kInset, cell.right() - kInset, cell.bottom() - kInset);
      painter->restore();
      break;
    }
    default:
      break;
  }
}

bool QVPBDownloadFileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!model || !index.isValid()) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (index.column() == QVPBDownloadFileModel::CheckColumn && mouse->button() == Qt::LeftButton &&
        getCheckBoxRect(option).contains(mouse->localPos().toPoint())) {
      // With no row checked the model answers an invalid value, which reads as false, so the first
      // press checks the row.
      const bool checked = model->data(index, QVPBDownloadFileModel::CheckedRole).toBool();
      model->setData(index, checked ? 0 : 2, QVPBDownloadFileModel::CheckedRole);
      return true;
    }
    // Any mouse button and any spot in the cell count here, and the event still goes on to the
    // base class.
    if (index.column() == QVPBDownloadFileModel::PathColumn) {
      const QVariant path = model->data(index, QVPBDownloadFileModel::PathRole);
      if (path.isValid() && !path.toString().isNull()) {
        QString file = path.toString();
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        FolderReveal::reveal(file);
      }
    }
  }
  // The check column is flagged as checkable, but the model has no value for Qt::CheckStateRole,
  // so the base class does not toggle the row by itself.
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}
