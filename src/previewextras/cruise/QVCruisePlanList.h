// The tour plan list of the tour settings page: one checkable row per plan of
// the plan collection, in its order. Plans are added under a name the
// operator gives, renamed from a row's button or by a double click, and the
// checked ones deleted; every change goes through the collection, which
// announces it to the live view.
#pragma once

#include <QList>
#include <QListWidget>
#include <QMap>
#include <QString>

class QVCruisePlan;
class QVCruisePlanListItem;
class QVCruisePlans;

class QVCruisePlanList : public QListWidget {
  Q_OBJECT

 public:
  // plans null: the process-wide collection.
  explicit QVCruisePlanList(QWidget* parent = nullptr, QVCruisePlans* plans = nullptr);

  // Appends a row (default: the default plan's row, without check box).
  QVCruisePlanListItem* addCruisePlanItemSub(const QString& name, bool isDefault);
  // Asks for a name and adds a new plan with its row, made current.
  void addCruisePlanItem();
  // Checks or unchecks every row but the default plan's.
  void selAllPlan(bool checked);
  // Deletes the plans of the checked rows with their rows.
  void delSelItem();
  // The plan of the current row, or null.
  QVCruisePlan* getPlanForItem() const;

  QVCruisePlanListItem* rowWidget(int row) const;
  QVCruisePlan* planOf(QVCruisePlanListItem* row) const { return m_plans.value(row); }
  // The rows whose check box is checked, and those that have one.
  int checkedCount() const;
  int checkableCount() const;

 signals:
  void switchCruisePlan(QVCruisePlan* plan);
  void StateChangeReq(int state);
  // A plan took a new name.
  void planRenamed(QVCruisePlan* plan);

 public slots:
  // Renames the row's plan (the sender's row when none is given).
  void ModifyItemRsp(QVCruisePlanListItem* itemWidget = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QString> namesExcept(const QVCruisePlan* skipped) const;

  QVCruisePlans* m_pCollection;
  QMap<QVCruisePlanListItem*, QVCruisePlan*> m_plans;  // plans of the collection
};
