/*
 * Puts a picture from the model's own role on top of the option that the base delegate fills. The
 * base runs first, so its check box and text stay, and only the icon, its size and the decoration
 * flag are replaced. Rows without a picture stay as the base made them.
 */
#include "device/groups/QVLocalPlayBackModelDelege.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "device/models/qvTreeModel.h"

QVLocalPlayBackModelDelege::QVLocalPlayBackModelDelege(QObject* parent)
    : QVPlayBackModelDelege(kLocalPlaybackMode, parent) {}

void QVLocalPlayBackModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QVPlayBackModelDelege::initStyleOption(option, index);
  if (!index.isValid() || option->version < 4 || option->type != QStyleOption::SO_ViewItem) return;
  const QVariant picture = index.data(qvTreeModel::LocalRecordIconRole);
  if (!picture.isValid() || picture.isNull()) return;
  option->features |= QStyleOptionViewItem::HasDecoration;
  switch (picture.userType()) {
    case QMetaType::QPixmap: {
      const QPixmap pixmap = qvariant_cast<QPixmap>(picture);
      option->icon = QIcon(pixmap);
      // The picture's own size is taken, so a 24 x 18 pixmap is laid out at 24 x 18 whatever icon
      // size the option held.
      option->decorationSize = pixmap.size();
      break;
    }
    case QMetaType::QColor: {
      // A colour has no size, so it fills a pixmap of the size already in the option.
      QPixmap filled(option->decorationSize);
      filled.fill(qvariant_cast<QColor>(picture));
      option->icon = QIcon(filled);
      break;
    }
    case QMetaType::QImage: {
      const QImage image = qvariant_cast<QImage>(picture);
      option->icon = QIcon(QPixmap::fromImage(image));
      option->decorationSize = image.size();
      break;
    }
    default: {
      const QIcon icon = qvariant_cast<QIcon>(picture);
      // A value that yields no icon keeps the icon and size already in the option.
      if (icon.isNull()) break;
      option->icon = icon;
      const QIcon::Mode mode = !option->state.testFlag(QStyle::State_Enabled) ? QIcon::Disabled
                               : option->state.testFlag(QStyle::State_Selected) ? QIcon::Selected
                                                                                 : QIcon::Normal;
      const QIcon::State state = option->state.testFlag(QStyle::State_Open) ? QIcon::On : QIcon::Off;
      // actualSize never exceeds the size asked for: with 16 x 16 requested and only a 12 x 12
      // picture in the icon, the row gets 12 x 12.
      option->decorationSize = icon.actualSize(option->decorationSize, mode, state);
      break;
    }
  }
}
