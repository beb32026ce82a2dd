/*
 * Shows the pop-up, then appends one alarm built from the texts by position.
 */
#include "alarm/urgent/QVUrgentAlarmPopup.h"

#include "alarm/urgent/Dialog_Alarm.h"

void QVUrgentAlarmPopup::urgentAlarm(const QStringList& texts) {
  if (!m_popup) return;
  m_popup->show();
  m_popup->raise();
  m_popup->inSertAlarmList({texts.value(0), texts.value(1), texts.value(2), texts.value(3)});
}
