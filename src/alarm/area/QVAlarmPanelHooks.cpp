/*
 * Reaches the alarm bar and the panel content by casting the shell's plain widget to the dock and,
 * for the bar, the dock's title bar to the bar type. When a cast fails, the call does nothing or
 * answers false or null.
 */
#include "alarm/area/QVAlarmPanelHooks.h"

#include "alarm/area/QvDockWidget.h"
#include "alarm/area/Widget_StatusBar.h"

namespace {

// The alarm bar of the dock, or null for any other widget.
Widget_StatusBar* alarmBarOf(QWidget* panel) {
  // qobject_cast accepts null, so a null panel takes the same path as a foreign widget.
  auto* dock = qobject_cast<QvDockWidget*>(panel);
  return dock ? qobject_cast<Widget_StatusBar*>(dock->titleBarWidget()) : nullptr;
}

}  // namespace

void QVAlarmPanelHooks::setButtonVisiable(QWidget* panel, bool visible) {
  if (Widget_StatusBar* bar = alarmBarOf(panel)) bar->setButtonVisiable(visible);
}

void QVAlarmPanelHooks::setInTab(QWidget* panel, bool inTab) {
  if (Widget_StatusBar* bar = alarmBarOf(panel)) bar->m_bMax = inTab;
}

bool QVAlarmPanelHooks::isHide(QWidget* panel) const {
  const Widget_StatusBar* bar = alarmBarOf(panel);
  return bar && bar->isHide();
}

QWidget* QVAlarmPanelHooks::content(QWidget* panel) const {
  auto* dock = qobject_cast<QvDockWidget*>(panel);
  return dock ? dock->widget() : nullptr;
}
