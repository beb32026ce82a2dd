// The alarm panel: the body of the alarm area. A stack of the alarm table
// (page 0) and the event table (page 1) above the row of alarm-kind filters.
// The alarm table shows the alarm list (the registry's alarm_tablemodel,
// when it exists); the event table shows the core's event list.
#pragma once

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;
class Widget_StatusBottom;
class alarm_tableview;

class alarm_widget : public QWidget {
  Q_OBJECT

 public:
  explicit alarm_widget(QWidget* parent = nullptr);
  ~alarm_widget() override;

  // The alarm table's column widths 130, 260, 130, 130, 130, 130.
  void setColumnWidth();
  // Empties the alarm list (the bar's clear button), then sets the widths.
  void clearAlarms();

  alarm_tableview* alarmTable() const { return m_alarmTable; }
  alarm_tableview* eventTable() const { return m_eventTable; }
  Widget_StatusBottom* filterRow() const { return m_bottom; }
  int currentIndex() const;

 public slots:
  // 0 the alarm table, 1 the event table.
  void setCurrentIndex(int index);
  void SetHideIoAlarm();
  void SetHidePirAlarm();

 private:
  alarm_tableview* m_alarmTable;
  alarm_tableview* m_eventTable;
  QVBoxLayout* m_mainLayout;
  QStackedWidget* m_stack;
  Widget_StatusBottom* m_bottom;
};
