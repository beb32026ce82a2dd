// The channel table's header: sections sort on a click, and the check
// section has a 13 x 13 area whose press flips the header's check state
// (which the table then applies to every row). No box is drawn: the group
// page's check section lies beyond the table's columns.
#pragma once

#include "widgets/views/QVCheckHeaderView.h"

class CheckBoxHeaderView : public QVCheckHeaderView {
 public:
  CheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget* parent = nullptr)
      : QVCheckHeaderView(checkSection, false, orientation, parent) {}
};
