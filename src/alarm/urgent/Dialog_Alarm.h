// The urgent-alarm pop-up: a red bar at the bottom right of the main window
// (account-login mode only) that collects the alarms needing the operator's
// attention (disk reports, identity conflicts, alarm inputs) until he
// dismisses them with the bar's close button or opens them in a table with
// a click on the bar. It keeps the newest kMaxAlarms; a table closed with
// its close button takes the alarms it showed out of the list, the ones
// that came meanwhile stay. Raisers show it and add their alarm.
#pragma once

#include <QList>
#include <QWidget>

#include "alarm/urgent/EagerAlarm.h"

class Dialog_AlarmBar;

class Dialog_Alarm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxAlarms = 1000;

  explicit Dialog_Alarm(const QString& title, QWidget* parent = nullptr);

  // Appends the alarm (the oldest goes beyond kMaxAlarms); shows nothing.
  void inSertAlarmList(const EagerAlarm& alarm);
  const QList<EagerAlarm>& alarmList() const { return m_alarmList; }
  Dialog_AlarmBar* bar() const { return m_bar; }

 public slots:
  // Dismisses every alarm and hides the pop-up.
  void closeDialog();
  // Hides the pop-up and shows its alarms in a modal table.
  void openAlarmlist();

 private:
  Dialog_AlarmBar* m_bar;
  QList<EagerAlarm> m_alarmList;  // oldest first
  bool m_tableOpen = false;
  // Alarms the cap dropped from the front while the table was open.
  int m_droppedWhileOpen = 0;
};
