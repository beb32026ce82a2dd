// The face subsystem's answer to the live view's request for a face alarm
// report panel (QVFaceAlarmPanelApi): a new QVFaceAlarmReport on the grid,
// fed by the face service.
#pragma once

#include "core/services/QVFaceAlarmPanelApi.h"

class FaceAlarmPanels : public QVFaceAlarmPanelApi {
 public:
  QWidget* createFaceAlarmReport(QWidget* grid) override;
  bool isPinned(const QWidget* panel) const override;
};
