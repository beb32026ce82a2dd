/*
 * Shows the plans of a collection as rows and turns the operator's actions into calls on that
 * collection. m_plans maps each row widget to its plan; finding the current plan, renaming,
 * deleting and the mouse handling all go from the row through this map. An entry must therefore be
 * added along with its row and taken out before the row goes. The rows' check box changes are
 * passed on as StateChangeReq.
 */
#include "previewextras/cruise/QVCruisePlanList.h"

#include <QEvent>
#include <QListWidgetItem>
#include <QMouseEvent>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "previewextras/cruise/QVCruisePlanListItem.h"
#include "previewextras/views/ExtrasDialogs.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlans.h"

namespace {
constexpr int kPlanRowHeight = 30;
constexpr int kTextNewPlan = 553;
constexpr int kTextRename = 144;
}  // namespace

QVCruisePlanList::QVCruisePlanList(QWidget* parent, QVCruisePlans* plans)
    : QListWidget(parent), m_pCollection(plans ? plans : Model_ServiceLocator::service<QVCruisePlans>()) {
  setViewMode(QListView::ListMode);
  // Without a collection the list stays empty, and adding or renaming does nothing.
  if (!m_pCollection) return;
  for (QVCruisePlan* plan : qAsConst(m_pCollection->planList)) {
    m_plans.insert(addCruisePlanItemSub(plan->Name, plan->bDefault), plan);
  }
}

QVCruisePlanListItem* QVCruisePlanList::addCruisePlanItemSub(const QString& name, bool isDefault) {
  // This constructor already appends the item to the list; setItemWidget then makes the list the
  // owner of the row widget.
  auto* item = new QListWidgetItem(this);
  item->setSizeHint(QSize(0, kPlanRowHeight));
  auto* row = new QVCruisePlanListItem(name, item, nullptr, isDefault);
  setItemWidget(item, row);
  connect(row, &QVCruisePlanListItem::modifyItemReq, this, &QVCruisePlanList::ModifyItemRsp);
  connect(row, &QVCruisePlanListItem::stateChangeReq, this, &QVCruisePlanList::StateChangeReq);
  row->installEventFilter(this);
  return row;
}

QVCruisePlanListItem* QVCruisePlanList::rowWidget(int row) const {
  return qobject_cast<QVCruisePlanListItem*>(itemWidget(item(row)));
}

// The names follow the map's order, which is by row pointer and not by position in the list.
QList<QString> QVCruisePlanList::namesExcept(const QVCruisePlan* skipped) const {
  QList<QString> names;
  for (const QVCruisePlan* plan : m_plans) {
    if (plan != skipped) names << plan->Name;
  }
  return names;
}

void QVCruisePlanList::addCruisePlanItem() {
  if (!m_pCollection) return;
  const QString name = askExtrasName(coreText(kTextNewPlan), namesExcept(nullptr), QString());
  if (name.isNull()) return;
  auto* plan = new QVCruisePlan();
  plan->Name = name;
  // A refused plan is still owned here and is deleted; once it is accepted, the map merely points
  // to it.
  if (!m_pCollection->addPlan(plan)) {
    delete plan;
    return;
  }
  QVCruisePlanListItem* row = addCruisePlanItemSub(plan->Name, plan->bDefault);
  m_plans.insert(row, plan);
  // The new plan is the one the operator goes on with.
  setCurrentItem(row->listItem());
}

void QVCruisePlanList::ModifyItemRsp(QVCruisePlanListItem* itemWidget) {
  // sender() serves a call made through a signal without an argument. A direct call, such as the
  // one from eventFilter, has to pass the row.
  QVCruisePlanListItem* row = itemWidget ? itemWidget : qobject_cast<QVCruisePlanListItem*>(sender());
  QVCruisePlan* plan = m_plans.value(row);
  if (!plan || !m_pCollection) return;
  const QString name = askExtrasName(coreText(kTextRename), namesExcept(plan), plan->Name);
  if (name.isNull() || name == plan->Name) return;
  // The name is set before modPlan, because the collection is handed the plan itself and reads the
  // new name from it.
  plan->Name = name;
  row->setPlanName(name);
  m_pCollection->modPlan(plan);
  emit planRenamed(plan);
}

void QVCruisePlanList::selAllPlan(bool checked) {
  for (int i = 0; i < count(); ++i) {
    // A row already in the wanted state reports nothing, so StateChangeReq goes out once for each
    // row that really changes.
    if (QVCruisePlanListItem* row = rowWidget(i)) row->setCheckBoxState(checked);
  }
}

int QVCruisePlanList::checkedCount() const {
  int checked = 0;
  for (int i = 0; i < count(); ++i) {
    if (const QVCruisePlanListItem* row = rowWidget(i); row && row->getCheckBoxState()) ++checked;
  }
  return checked;
}

int QVCruisePlanList::checkableCount() const {
  int checkable = 0;
  for (int i = 0; i < count(); ++i) {
    if (const QVCruisePlanListItem* row = rowWidget(i); row && !row->isDefaultPlan()) ++checkable;
  }
  return checkable;
}

void QVCruisePlanList::delSelItem() {
  // Runs from the last row up, so a removal does not renumber the rows still to come: with rows 1
  // and 3 checked, 3 goes first and 1 keeps its number.
  for (int i = count() - 1; i >= 0; --i) {
    QVCruisePlanListItem* row = rowWidget(i);
    if (!row || !row->getCheckBoxState()) continue;
    // The entry is taken out before the item is removed, since removing the current item moves the
    // current row and getPlanForItem may be called during that. The plan pointer is not used again
    // after delPlan.
    const QVCruisePlan* plan = m_plans.take(row);
    if (plan && m_pCollection) m_pCollection->delPlan(plan->ID);
    // The row goes without reporting its check box any more.
    row->blockSignals(true);
    removeItemWidget(item(i));
    // takeItem gives the item's ownership to the caller, hence the delete.
    delete takeItem(i);
  }
}

QVCruisePlan* QVCruisePlanList::getPlanForItem() const {
  QListWidgetItem* current = currentItem();
  if (!current) return nullptr;
  return m_plans.value(qobject_cast<QVCruisePlanListItem*>(itemWidget(current)));
}

bool QVCruisePlanList::eventFilter(QObject* watched, QEvent* event) {
  auto* row = qobject_cast<QVCruisePlanListItem*>(watched);
  // A row gets this filter before its map entry is made, so early events of a new row pass
  // straight through.
  if (!row || !m_plans.contains(row)) return QListWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The row becomes current before the signal, so a receiver that calls getPlanForItem gets
        // the same plan.
        setCurrentItem(row->listItem());
        emit switchCruisePlan(m_plans.value(row));
      }
      break;
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ModifyItemRsp(row);
      break;
    case QEvent::Enter:
      row->ShowOrHideOpBtn(true);
      break;
    case QEvent::Leave:
      row->ShowOrHideOpBtn(false);
      break;
    default:
      break;
  }
  return QListWidget::eventFilter(watched, event);
}
