// What the window shell asks of the alarm area when it comes back from its
// tab to the bottom: the alarm bar's docked buttons, its in-tab flag, its
// collapsed state and the panel under it. The shell holds the area as the
// dock ("alarm") whose title bar is the alarm bar.
#pragma once

#include "core/services/QVShellPageApis.h"

class QVAlarmPanelHooks : public QVAlarmPanelApi {
 public:
  void setButtonVisiable(QWidget* panel, bool visible) override;
  void setInTab(QWidget* panel, bool inTab) override;
  bool isHide(QWidget* panel) const override;
  QWidget* content(QWidget* panel) const override;
};
