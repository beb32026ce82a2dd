#include "widgets/views/QvItemDelegate.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

void QvItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
}

void QvItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->index = index;
  setDecorationFrom(option, index.data(kIconRole));
}

void QvItemDelegate::setDecorationFrom(QStyleOptionViewItem* option, const QVariant& value) {
  if (value.isNull()) return;
  switch (int(value.type())) {
    case QMetaType::QPixmap: {
      const QPixmap pixmap = value.value<QPixmap>();
      option->features |= QStyleOptionViewItem::HasDecoration;
      option->icon = QIcon(pixmap);
      option->decorationSize = pixmap.size();
      break;
    }
    case QMetaType::QColor: {
      QPixmap swatch(option->decorationSize);
      swatch.fill(value.value<QColor>());
      option->features |= QStyleOptionViewItem::HasDecoration;
      option->icon = QIcon(swatch);
      break;
    }
    case QMetaType::QIcon: {
      const QIcon icon = value.value<QIcon>();
      const QIcon::Mode mode = !(option->state & QStyle::State_Enabled) ? QIcon::Disabled
                               : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                          : QIcon::Normal;
      const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
      option->features |= QStyleOptionViewItem::HasDecoration;
      option->icon = icon;
      option->decorationSize = icon.actualSize(option->decorationSize, mode, state);
      break;
    }
    case QMetaType::QImage: {
      const QImage image = value.value<QImage>();
      option->features |= QStyleOptionViewItem::HasDecoration;
      option->icon = QIcon(QPixmap::fromImage(image));
      option->decorationSize = image.size();
      break;
    }
    default: break;
  }
}
