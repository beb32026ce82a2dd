// The tour settings page: on the left the tour plans with "select all", add
// and delete; on the right the chosen plan's name and its tasks as tiles.
// Plans change through the plan collection and tasks through the view table
// and the plan's own task list, so the live view's tour chooser and a
// running tour see every change at once.
#pragma once

#include <QFrame>

class DataBaseWrap;
class QCheckBox;
class QLabel;
class QScrollArea;
class QToolButton;
class QVCruisePlanList;
class QVCruisePlanWidget;
class QVCruisePlans;

class CruiseSetting : public QFrame {
  Q_OBJECT

 public:
  // plans null: the process-wide collection; db null: the process-wide
  // database.
  explicit CruiseSetting(QWidget* parent = nullptr, QVCruisePlans* plans = nullptr, DataBaseWrap* db = nullptr);

  QCheckBox* selectAllBox() const { return m_pChkAll; }
  QVCruisePlanList* planList() const { return m_pCruiseSettingList; }
  QVCruisePlanWidget* taskArea() const { return m_pWidgetTask; }
  QLabel* planNameLabel() const { return m_pLabCruiseName; }
  QToolButton* addButton() const { return m_pBtnAdd; }
  QToolButton* deleteButton() const { return m_pBtnDel; }
  int checkedCount() const { return m_nChecked; }

 public slots:
  // A plan's check box changed (2 checked): the count and "select all".
  void StateChangeRsp(int state);

 private:
  void buildForm();
  void selectAllClicked(bool checked);
  // Deletes the checked plans once the operator confirmed.
  void deleteCheckedPlans();
  void showCurrentPlan();

  QCheckBox* m_pChkAll;
  QVCruisePlanList* m_pCruiseSettingList;
  QToolButton* m_pBtnAdd;
  QToolButton* m_pBtnDel;
  QLabel* m_pLabCruiseName;
  QScrollArea* m_pScrollArea;
  QVCruisePlanWidget* m_pWidgetTask;
  int m_nChecked = 0;
};
