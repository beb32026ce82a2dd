// One row of the tour plan list: the check box that selects the plan for
// deletion (an empty mark in its place on the default plan's row, which
// cannot be deleted), the plan's name and the rename button, which shows
// while the mouse is over the row (the list shows and hides it).
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidgetItem;
class SSToolButton;

class QVCruisePlanListItem : public QWidget {
  Q_OBJECT

 public:
  QVCruisePlanListItem(const QString& name, QListWidgetItem* item, QWidget* parent, bool isDefault);

  void ShowOrHideOpBtn(bool show);
  // Nothing on the default plan's row.
  void setCheckBoxState(bool checked);
  // Always false on the default plan's row.
  bool getCheckBoxState() const;
  void setPlanName(const QString& name);

  QListWidgetItem* listItem() const { return m_pItem; }
  bool isDefaultPlan() const { return m_bDefault; }
  QCheckBox* checkBox() const { return m_pChkSel; }
  QLabel* nameLabel() const { return m_pLabName; }
  SSToolButton* modifyButton() const { return m_pBtnModify; }

 signals:
  void modifyItemReq(QVCruisePlanListItem* item);
  // The check box's state: 2 checked, 0 unchecked.
  void stateChangeReq(int state);

 private:
  QCheckBox* m_pChkSel;
  QLabel* m_pDefaultMark;
  QLabel* m_pLabName;
  SSToolButton* m_pBtnModify;
  QListWidgetItem* m_pItem;
  bool m_bDefault;
};
