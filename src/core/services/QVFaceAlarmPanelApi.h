// The face-alarm panel that the live-view grid hosts at its right edge, made
// by the face subsystem. The panel is a widget that emits Adjustlayout(int)
// when the operator pins (non-zero) or unpins (0) it, and HideFaceReport()
// when it hides itself after the mouse left it. Without the face subsystem
// nobody registers this service and the grid has no panel.
#pragma once

class QWidget;

class QVFaceAlarmPanelApi {
 public:
  virtual ~QVFaceAlarmPanelApi() = default;
  // A new hidden panel, child of the grid.
  virtual QWidget* createFaceAlarmReport(QWidget* grid) = 0;
  // Pinned: docked beside the cells; not pinned: floating over them.
  virtual bool isPinned(const QWidget* panel) const = 0;
};
