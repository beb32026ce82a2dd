/*
 * Shows the tasks of one plan as tiles and stores what the operator adds, edits or deletes.
 * OnSelPlanChanged sets m_pPlan and rebuilds the tiles; m_tasks maps each tile to its task, and
 * editing and deleting start from the tile through that map. Adding and editing share one dialog
 * and write to the view table before the plan in memory and the tile change. The add tile lies in
 * the same flow layout but is not in m_tasks.
 */
#include "previewextras/cruise/QVCruisePlanWidget.h"

#include <QMouseEvent>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "previewextras/cruise/QVCruiseTaskWidget.h"
#include "previewextras/tasks/AddCruiseTaskDialog.h"
#include "previewextras/views/ExtrasDialogs.h"
#include "previewextras/views/ExtrasLog.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/QVViewTable.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/flow/QVFlowlayout.h"

namespace {
constexpr int kTextPlanFull = 554;
constexpr int kTextAddTask = 555;
constexpr int kTextEditTask = 556;
constexpr int kTextDeleteTask = 557;
const QSize kTileSize(165, 127);
// This and the next value are what a new task holds when its dialog opens.
constexpr int kNewTaskDwell = 10;
constexpr int kNewTaskLayout = 1;

// Runs the task dialog on the view; true when it was saved.
bool runTaskDialog(QVView* view, const QStringList& names, const QString& title) {
  auto* body = new AddCruiseTaskDialog(view, nullptr);
  body->setTaskNames(names);
  Dialog_Base frame(body, title, nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  // Being accepted is not enough: the dialog must also have put out the very view it was given.
  return frame.exec() == ResultAccepted && frame.m_pOut == view;
}
}  // namespace

QVCruisePlanWidget::QVCruisePlanWidget(QWidget* parent, DataBaseWrap* db)
    : QFrame(parent),
      m_db(db),
      m_pFlow(new QVFlowlayout(this, 22, 18, 18)),
      m_pAddTile(new QVCruiseTaskWidget(pngResUrl(QStringLiteral("cruise/AddPlan")), false, this)) {
  setObjectName(QStringLiteral("m_pWidgetTask"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_pAddTile->setObjectName(QStringLiteral("m_pAddTile"));
  m_pAddTile->setWidgetSize(kTileSize, false);
  m_pAddTile->installEventFilter(this);
  m_pFlow->addWidget(m_pAddTile);
  // Queued: a tile goes once its own click has finished.
  connect(this, &QVCruisePlanWidget::removeTaskWidget, this,
          [](QWidget* widget) {
            widget->setParent(nullptr);
            delete widget;
          },
          Qt::QueuedConnection);
}

// Walks the layout and not m_tasks, because the map is sorted by pointer while the layout keeps
// the order on screen.
QList<QVCruiseTaskWidget*> QVCruisePlanWidget::taskTiles() const {
  QList<QVCruiseTaskWidget*> tiles;
  for (int i = 0; i < m_pFlow->count(); ++i) {
    auto* tile = qobject_cast<QVCruiseTaskWidget*>(m_pFlow->itemAt(i)->widget());
    if (tile && tile != m_pAddTile) tiles.append(tile);
  }
  return tiles;
}

void QVCruisePlanWidget::setAddBtnVisble(bool bShow) { m_pAddTile->setVisible(bShow); }

QVCruiseTaskWidget* QVCruisePlanWidget::appendTile(QVView* task) {
  auto* tile = new QVCruiseTaskWidget(Model_ServiceLocator::getViewPicPathEx(task->ScreenIndex), true, this);
  tile->setFixedSize(kTileSize);
  connect(tile, &QVCruiseTaskWidget::ModifyOrDelReq, this, &QVCruisePlanWidget::ModifyOrDelRsp);
  tile->setNameText(task->Name);
  tile->installEventFilter(this);
  m_pFlow->addWidget(tile);
  m_tasks.insert(tile, task);
  return tile;
}

void QVCruisePlanWidget::clearTiles() {
  // The keys are copied and the map is emptied first, so an event that a tile sends while it is
  // being removed finds no task. The tasks themselves are neither read nor deleted.
  const QList<QVCruiseTaskWidget*> tiles = m_tasks.keys();
  m_tasks.clear();
  for (QVCruiseTaskWidget* tile : tiles) {
    m_pFlow->removeWidget(tile);
    tile->setParent(nullptr);
    delete tile;
  }
}

void QVCruisePlanWidget::OnSelPlanChanged(QVCruisePlan* plan) {
  clearTiles();
  m_pPlan = plan;
  if (!plan) {
    m_pAddTile->hide();
    return;
  }
  m_pAddTile->show();
  // The add tile has been in the layout since construction, so the tasks follow it in the plan's
  // order.
  for (QVView* task : qAsConst(plan->tasks)) appendTile(task);
}

QStringList QVCruisePlanWidget::taskNamesExcept(const QVView* skipped) const {
  QStringList names;
  for (QVCruiseTaskWidget* tile : taskTiles()) {
    const QVView* task = m_tasks.value(tile);
    if (task && task != skipped) names << task->Name;
  }
  return names;
}

void QVCruisePlanWidget::addTask() {
  if (!m_pPlan) return;
  // The count includes the add tile: a plan with kMaxTasks tasks gives kMaxTasks + 1, the first
  // value refused here.
  if (m_pFlow->count() > kMaxTasks) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextPlanFull));
    return;
  }
  auto* view = new QVView();
  view->Time = kNewTaskDwell;
  view->ScreenIndex = kNewTaskLayout;
  // The plan is tested again because the dialog runs its own event loop, during which
  // OnSelPlanChanged may have set it to null.
  if (!runTaskDialog(view, taskNamesExcept(nullptr), coreText(kTextAddTask)) || !m_pPlan) {
    delete view;
    return;
  }
  view->CruisePlanID = m_pPlan->ID;
  QVViewTable table(nullptr, m_db);
  // The tile and the plan's list are touched after both writes have succeeded, so a failure leaves
  // them as they were and the view is deleted here.
  if (!table.addView(*view)) {
    qCWarning(lcPreviewExtras) << "the task could not be stored in plan" << m_pPlan->ID;
    delete view;
    return;
  }
  if (!table.addViewChs(*view)) {
    qCWarning(lcPreviewExtras) << "the windows of task" << view->ID << "could not be stored; the task is removed";
    table.delView(view->ID);
    delete view;
    return;
  }
  appendTile(view);
  // From here on the view lives in the plan's task list, with the tile's map entry pointing to the
  // same object.
  m_pPlan->tasks.append(view);
}

void QVCruisePlanWidget::editTask(QVCruiseTaskWidget* tile) {
  QVView* task = m_tasks.value(tile);
  if (!task) return;
  // The dialog edits a copy: the task (which a running tour may show) takes
  // the new values only once they are stored.
  QVView edited(*task);
  if (!runTaskDialog(&edited, taskNamesExcept(task), coreText(kTextEditTask))) return;
  QVViewTable table(nullptr, m_db);
  // The windows are written only if the task itself was stored, as || stops at the first failure.
  if (!table.modView(edited) || !table.modViewChs(edited)) {
    qCWarning(lcPreviewExtras) << "task" << task->ID << "could not be stored; it keeps its former values";
    return;
  }
  *task = edited;
  tile->setLabDrawPic(Model_ServiceLocator::getViewPicPathEx(task->ScreenIndex));
  tile->setNameText(task->Name);
}

void QVCruisePlanWidget::deleteTask(QVCruiseTaskWidget* tile) {
  QVView* task = m_tasks.value(tile);
  if (!task || !confirmExtras(coreText(kTextDeleteTask))) return;
  if (m_pPlan) {
    // Goes backwards because removeAt shifts the entries behind it. The match is by ID, so each
    // entry with this task's ID goes.
    for (int i = m_pPlan->tasks.size() - 1; i >= 0; --i) {
      if (m_pPlan->tasks.at(i)->ID == task->ID) m_pPlan->tasks.removeAt(i);
    }
  }
  QVViewTable(nullptr, m_db).delView(task->ID);
  // The tile leaves the map before the task is deleted, so a later click on it cannot reach the
  // freed task. The delete comes last because the ID is still needed for the plan's list and the
  // table.
  m_tasks.remove(tile);
  m_pFlow->removeWidget(tile);
  // The tile is destroyed later by the queued connection; hiding it makes it disappear at once.
  tile->hide();
  emit removeTaskWidget(tile);
  delete task;
}

void QVCruisePlanWidget::ModifyOrDelRsp(bool bMod) {
  // The tile is known through sender() alone, so a direct call would find none and return.
  auto* tile = qobject_cast<QVCruiseTaskWidget*>(sender());
  if (!tile || !m_tasks.contains(tile)) return;
  if (bMod) {
    editTask(tile);
  } else {
    deleteTask(tile);
  }
}

bool QVCruisePlanWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // The second press of a double click arrives as MouseButtonDblClick, so it does not call
      // addTask again; as the add tile is not in m_tasks, the branch below ignores it as well.
      if (watched == m_pAddTile && type == QEvent::MouseButtonPress) {
        addTask();
      } else if (type == QEvent::MouseButtonDblClick) {
        auto* tile = qobject_cast<QVCruiseTaskWidget*>(watched);
        if (tile && m_tasks.contains(tile)) editTask(tile);
      }
    }
  }
  return QFrame::eventFilter(watched, event);
}
