/*
 * Orders rows by typed comparison for the sort proxy. lessThan reads both display values, and the
 * type of the left one picks the comparison: dates directly, flags and numbers through
 * compareVariant, the rest as text. The right value is converted to that same type, so a column
 * should hold one type throughout.
 */
#include "device/groups/TableViewSortProxy.h"

#include <QDateTime>

TableViewSortProxy::TableViewSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

bool TableViewSortProxy::compareVariant(const QVariant& a, const QVariant& b) {
  switch (a.userType()) {
    case QMetaType::Bool:
      return !a.toBool() && b.toBool();
    case QMetaType::Int:
      return a.toInt() < b.toInt();
    case QMetaType::UInt:
      return a.toUInt() < b.toUInt();
    case QMetaType::LongLong:
      return a.toLongLong() < b.toLongLong();
    case QMetaType::ULongLong:
      return a.toULongLong() < b.toULongLong();
    case QMetaType::Double:
      return a.toDouble() < b.toDouble();
    default:
      // False in both directions makes two values count as equal.
      return false;
  }
}

bool TableViewSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant l = sourceModel()->data(left, Qt::DisplayRole);
  const QVariant r = sourceModel()->data(right, Qt::DisplayRole);
  // Cells without display data (icons, buttons) leave the order as it is.
  if (!l.isValid() || !r.isValid()) return false;
  switch (l.userType()) {
    case QMetaType::QDateTime:
      return l.toDateTime() < r.toDateTime();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      // By value 9 comes before 10; compared as text, 10 would come first.
      return compareVariant(l, r);
    default:
      return QString::localeAwareCompare(l.toString(), r.toString()) < 0;
  }
}
