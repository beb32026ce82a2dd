// The right side of the tour settings page: the tasks of the chosen plan as
// tiles in a flow layout, led by the tile that adds a task. Adding and
// editing go through the task dialog, and every change is stored at once
// and made in the plan's own task list, which a running tour reads.
#pragma once

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QStringList>

class DataBaseWrap;
class QVCruisePlan;
class QVCruiseTaskWidget;
class QVFlowlayout;
class QVView;

class QVCruisePlanWidget : public QFrame {
  Q_OBJECT

 public:
  // A plan holds at most this many tasks (the add tile makes one more tile).
  static constexpr int kMaxTasks = 15;

  // db null: the process-wide database.
  explicit QVCruisePlanWidget(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);

  QVCruiseTaskWidget* addTile() const { return m_pAddTile; }
  // The task tiles in layout order, and the task of a tile.
  QList<QVCruiseTaskWidget*> taskTiles() const;
  QVView* taskOf(QVCruiseTaskWidget* tile) const { return m_tasks.value(tile); }
  QVCruisePlan* plan() const { return m_pPlan.data(); }

  // Adds a task to the shown plan through the task dialog (as a press on the
  // add tile does).
  void addTask();
  // Edits the tile's task through the task dialog.
  void editTask(QVCruiseTaskWidget* tile);
  // Deletes the tile's task once the operator confirmed.
  void deleteTask(QVCruiseTaskWidget* tile);

 signals:
  void removeTaskWidget(QWidget* widget);

 public slots:
  void OnSelPlanChanged(QVCruisePlan* plan);
  // From a tile's buttons: true edits, false deletes its task.
  void ModifyOrDelRsp(bool bMod);
  void setAddBtnVisble(bool bShow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVCruiseTaskWidget* appendTile(QVView* task);
  void clearTiles();
  QStringList taskNamesExcept(const QVView* skipped) const;

  DataBaseWrap* m_db;
  QVFlowlayout* m_pFlow;
  QVCruiseTaskWidget* m_pAddTile;
  QMap<QVCruiseTaskWidget*, QVView*> m_tasks;  // tasks of the plan's list
  QPointer<QVCruisePlan> m_pPlan;
};
