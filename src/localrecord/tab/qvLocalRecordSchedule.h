// The local-record tab of the main window (page 10, "Local_Record"): a tab
// widget of the local-record pages on the page's own background: the record
// manager page (the record paths; shown when local recording's disks are
// started) and the record schedule page.
#pragma once

#include <QWidget>

class QTabWidget;
class localrecordscheduleWidget;
class qvLocalRecManger;

class qvLocalRecordSchedule : public QWidget {
  Q_OBJECT

 public:
  explicit qvLocalRecordSchedule(QWidget* parent = nullptr);

  QTabWidget* tabs() const { return m_tabWidget; }
  localrecordscheduleWidget* schedulePage() const { return m_schedule; }
  // Null without started disks.
  qvLocalRecManger* managerPage() const { return m_manager; }

 private:
  QTabWidget* m_tabWidget;
  localrecordscheduleWidget* m_schedule;
  qvLocalRecManger* m_manager = nullptr;
};
