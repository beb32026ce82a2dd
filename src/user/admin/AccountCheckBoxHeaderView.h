// The account table's header: the check column shows only a check box that
// checks or unchecks every row; the other sections sort as usual.
#pragma once

#include "widgets/views/QVCheckHeaderView.h"

class AccountCheckBoxHeaderView : public QVCheckHeaderView {
 public:
  AccountCheckBoxHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent = nullptr)
      : QVCheckHeaderView(checkColumn, true, orientation, parent) {}
};
