// The urgent-alarm service the raisers reach through the registry
// (QVUrgentAlarmApi): shows the main window's pop-up and adds the alarm.
// It holds the pop-up by a guarded pointer, so a raiser after the main
// window has gone finds nothing to show.
#pragma once

#include <QPointer>

#include "core/services/QVServiceApis.h"

class Dialog_Alarm;

class QVUrgentAlarmPopup : public QVUrgentAlarmApi {
 public:
  explicit QVUrgentAlarmPopup(Dialog_Alarm* popup) : m_popup(popup) {}
  // texts: time, device, kind, detail (missing ones empty).
  void urgentAlarm(const QStringList& texts) override;

 private:
  QPointer<Dialog_Alarm> m_popup;
};
