// The table of the urgent alarms, the body of a modal dialog frame: one row
// per alarm in the order given (numbered from 1), with its kind, device,
// time and detail; the operator may sort by any column (as text).
#pragma once

#include <QList>

#include "alarm/urgent/EagerAlarm.h"
#include "widgets/Widget_DialogBase.h"

class QStandardItemModel;
class QTableView;

class AlarmListDialog : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit AlarmListDialog(QWidget* parent = nullptr);

  // The model anew with its five headers; the view set up.
  void Init();
  void setColumnWidth();
  // One row per alarm, in list order.
  void toRowItems(const QList<EagerAlarm>& alarms);

  QStandardItemModel* model() const { return m_model; }
  QTableView* table() const { return m_table; }

 private:
  QStandardItemModel* m_model;
  QTableView* m_table;
};
