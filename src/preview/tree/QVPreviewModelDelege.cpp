/*
 * Draws tree rows with the picture the model returns for kStatusPictureRole. The base class's
 * paint calls the virtual initStyleOption on its own copy of the option, so the picture chosen
 * there reaches the drawing without paint passing it on.
 */
#include "preview/tree/QVPreviewModelDelege.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

void QVPreviewModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem copy(option);
  copy.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, copy, index);
}

void QVPreviewModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The base class has already filled the option from the ordinary roles, so returning here or at
  // the next check keeps the plain decoration.
  if (option->version < 4 || !index.model()) return;
  option->index = index;
  const QVariant value = index.model()->data(index, kStatusPictureRole);
  if (!value.isValid() || value.isNull()) return;
  // Converted as Qt converts the decoration role.
  option->features |= QStyleOptionViewItem::HasDecoration;
  switch (value.userType()) {
    case QMetaType::QIcon: {
      option->icon = qvariant_cast<QIcon>(value);
      const QIcon::Mode mode = !(option->state & QStyle::State_Enabled)  ? QIcon::Disabled
                               : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                          : QIcon::Normal;
      // An expanded node takes the icon's On picture, a closed one the Off picture.
      const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
      const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
      // An icon without a picture for that size keeps the size it had.
      if (actual.isValid()) option->decorationSize = actual;
      break;
    }
    case QMetaType::QColor: {
      // A colour is drawn as a filled area of the decoration size the option already has.
      QPixmap pixmap(option->decorationSize);
      pixmap.fill(qvariant_cast<QColor>(value));
      option->icon = QIcon(pixmap);
      break;
    }
    case QMetaType::QImage: {
      const QImage image = qvariant_cast<QImage>(value);
      option->icon = QIcon(QPixmap::fromImage(image));
      // Turns device pixels into layout pixels: an image 32 wide with a ratio of 2 takes 16 in the
      // row.
      option->decorationSize = image.size() / image.devicePixelRatio();
      break;
    }
    case QMetaType::QPixmap: {
      const QPixmap pixmap = qvariant_cast<QPixmap>(value);
      option->icon = QIcon(pixmap);
      option->decorationSize = pixmap.size() / pixmap.devicePixelRatio();
      break;
    }
    default:
      break;
  }
}
