// Placeholder until the delegate lands.
#include "device/table/QVEquipmentDelegate.h"

QVEquipmentDelegate::QVEquipmentDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
QVEquipmentDelegate::~QVEquipmentDelegate() = default;
void QVEquipmentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
}
bool QVEquipmentDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}
void QVEquipmentDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
}
