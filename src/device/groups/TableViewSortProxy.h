// The sort proxy between the channel table model and its view. Cells are
// compared by their display data: dates as dates, numbers and flags by
// value, everything else as text in the user's locale. A column without
// display data (the icon and button columns) keeps the rows in their order.
#pragma once

#include <QSortFilterProxyModel>

class TableViewSortProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit TableViewSortProxy(QObject* parent = nullptr);

  // a < b for bools (false before true), the integer types and doubles;
  // false for any other type.
  static bool compareVariant(const QVariant& a, const QVariant& b);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
