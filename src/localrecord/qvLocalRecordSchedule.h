// The local-record tab of the main window (page 10, "Local_Record"): a tab
// widget of the local-record pages on the page's own background. It holds
// the record schedule page; the record manager page (record paths and the
// start and stop of the checked channels' recording) comes before it once
// it is built.
#pragma once

#include <QWidget>

class QTabWidget;
class localrecordscheduleWidget;

class qvLocalRecordSchedule : public QWidget {
  Q_OBJECT

 public:
  explicit qvLocalRecordSchedule(QWidget* parent = nullptr);

  QTabWidget* tabs() const { return m_tabWidget; }
  localrecordscheduleWidget* schedulePage() const { return m_schedule; }

 private:
  QTabWidget* m_tabWidget;
  localrecordscheduleWidget* m_schedule;
};
