// The alarm panel: the body of the alarm area. A stack of the alarm table
// (page 0) and the event table (page 1) above the row of alarm-kind filters.
// The alarm table shows the alarm list (the registry's alarm_tablemodel,
// when it exists); the event table shows the core's event list. The filter
// boxes choose the kinds the list shows; a click on an alarm's snapshot cell
// opens the picture, one on its recording cell plays the file.
#pragma once

#include <QPointer>
#include <QWidget>

#include "widgets/dialogs/Dialog_Base.h"

class QModelIndex;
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
  // The picture viewer a snapshot cell opened, while it shows.
  Dialog_Base* pictureViewer() const { return m_viewer; }

 public slots:
  // 0 the alarm table, 1 the event table.
  void setCurrentIndex(int index);
  void SetHideIoAlarm();
  void SetHidePirAlarm();
  // The filter boxes changed: the list shows the ticked kinds.
  void stateChanged(int state);
  // A click on the alarm table: opens the row's snapshot or recording.
  void clicked(const QModelIndex& index);

 private:
  void openPicture(const QString& path);
  void openRecording(const QString& path);

  alarm_tableview* m_alarmTable;
  alarm_tableview* m_eventTable;
  QVBoxLayout* m_mainLayout;
  QStackedWidget* m_stack;
  Widget_StatusBottom* m_bottom;
  QPointer<Dialog_Base> m_viewer;
};
