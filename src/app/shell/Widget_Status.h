// The reader and writer of the window-state file "statusConfig.ini"
// (GlobalArg::statusConfigPath()): nested settings arrays in one section
// "window_status", written through QSettings in INI format so that the file
// stays readable by any settings-class implementation of that convention.
#pragma once

#include <QList>

#include "core/services/WindowStatus.h"

class Widget_Status {
 public:
  Widget_Status() = default;

  // Replaces the whole file with windows.
  void saveWidgetsStatus(QList<WindowStatus>& windows);
  // The windows stored in the file; empty when it is missing or empty.
  QList<WindowStatus> readWidgetsStatus();
};
