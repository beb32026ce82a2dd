/*
 * Builds the report panel and answers the pin question by casting back to its class.
 */
#include "face/alarmlist/FaceAlarmPanels.h"

#include "face/alarmlist/QVFaceAlarmReport.h"

QWidget* FaceAlarmPanels::createFaceAlarmReport(QWidget* grid) { return new QVFaceAlarmReport(grid); }

bool FaceAlarmPanels::isPinned(const QWidget* panel) const {
  // A null or foreign widget counts as not pinned.
  const auto* report = qobject_cast<const QVFaceAlarmReport*>(panel);
  return report && report->pinned();
}
