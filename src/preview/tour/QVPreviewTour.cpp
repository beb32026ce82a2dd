/*
 * Switches the live-view grid through the views of a cruise plan, each for its own time, and keeps
 * the plan chooser in step with the plans. The tour button starts the cycle: refreshTourTasks
 * collects the plan's views, OnSwitchScreenViewRsp opens the first and startTimer arms the timer,
 * whose OnTimeOut moves on to the next. m_tourTasks, m_nTourPos and m_bTourRunning hold the state
 * of the cycle. The parts handed in are checked for null before use, so some may be left out.
 */
#include "preview/tour/QVPreviewTour.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMap>
#include <QTimer>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "preview/grid/QVVideoScreen.h"
#include "previewextras/views/PreviewViewScreenList.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlans.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewPlacements.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {
constexpr int kNoPlan = -1;

void skinTourButton(SSToolButton* button, const char* picture) {
  if (button) button->setBorderImage(pngResUrl(QLatin1String(picture)), 3, 48, 6, 0);
}
}  // namespace

QVPreviewTour::QVPreviewTour(const QVPreviewTourParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts), m_pTourTimer(new QTimer(this)) {
  // Plans handed in win over the registered service. Both may be missing; a tour then finds no
  // views.
  if (!m_parts.plans) m_parts.plans = Model_ServiceLocator::service<QVCruisePlans>();
  // Single shot, because views can have different times: startTimer arms it anew after each
  // switch.
  m_pTourTimer->setSingleShot(true);
  connect(m_pTourTimer, &QTimer::timeout, this, &QVPreviewTour::OnTimeOut);
  if (m_parts.viewList) {
    connect(m_parts.viewList, &PreviewViewScreenList::switchScreenView, this, &QVPreviewTour::OnSwitchScreenViewRsp);
  }
  if (m_parts.saveViewButton) {
    connect(m_parts.saveViewButton, &QAbstractButton::clicked, this, &QVPreviewTour::OnAddViewClicked);
  }
  if (m_parts.tourButton) connect(m_parts.tourButton, &QAbstractButton::clicked, this, &QVPreviewTour::OnSwitchBtnClick);
  if (m_parts.plans) connect(m_parts.plans, &QVCruisePlans::planOPReq, this, &QVPreviewTour::OnPlanOPRsp);
  if (!m_parts.chooser) return;
  if (m_parts.plans) {
    for (const QVCruisePlan* plan : qAsConst(m_parts.plans->planList)) {
      m_parts.chooser->addItem(plan->Name, QVariant(static_cast<qlonglong>(plan->ID)));
    }
  }
  // The placeholder carries kNoPlan, by which OnSwitchBtnClick recognises that there is no plan to
  // run.
  if (m_parts.chooser->count() == 0) appendPlaceholder();
}

void QVPreviewTour::appendPlaceholder() { m_parts.chooser->addItem(coreText(158), QVariant(kNoPlan)); }

void QVPreviewTour::OnSwitchScreenViewRsp(QVView* view) {
  if (!view) return;
  if (m_parts.grid) m_parts.grid->stopAllPreview();
  if (m_parts.setSoundButtonOff) m_parts.setSoundButtonOff();
  m_pLastView = view;
  const QMap<qvChannelData*, qint64> channels = viewPlacements(*view);
  // The view's layout is set before its channels are opened in it.
  if (m_parts.switchScreenLayout) m_parts.switchScreenLayout(view->ScreenIndex);
  if (m_parts.grid) m_parts.grid->openChannelsForView(channels);
}

void QVPreviewTour::OnAddViewClicked() {
  if (!m_parts.viewList) return;
  auto* view = new QVView();
  view->ScreenIndex = m_parts.currentLayoutIndex ? m_parts.currentLayoutIndex() : 0;
  if (m_parts.grid) m_parts.grid->getOpenChAndVideoIndex(view->ChMap);
  // Nothing here deletes the view or keeps it after this call.
  m_parts.viewList->addScreenViewItem(view);
}

void QVPreviewTour::OnPlanOPRsp(qint64 id, QString name, int op) {
  QComboBox* chooser = m_parts.chooser;
  if (!chooser) return;
  if (op == QVCruisePlans::PlanAdded) {
    // The placeholder gives way to the first real plan: a chooser holding just -1 that gets plan 7
    // ends with 7 alone. Removing plan 7 later empties the chooser and brings the placeholder
    // back.
    if (chooser->count() == 1 && chooser->itemData(0).toLongLong() == kNoPlan) chooser->removeItem(0);
    chooser->addItem(name, QVariant(static_cast<qlonglong>(id)));
    return;
  }
  const int index = chooser->findData(QVariant(static_cast<qlonglong>(id)), Qt::UserRole, Qt::MatchExactly);
  if (op == QVCruisePlans::PlanRenamed) {
    if (index >= 0) chooser->setItemText(index, name);
    return;
  }
  // Any op other than added or renamed counts as a removal; an id that is not in the chooser is
  // ignored.
  if (index >= 0) chooser->removeItem(index);
  if (chooser->count() == 0) appendPlaceholder();
}

// Leaves m_tourTasks and m_tourPlanId as they are, which matters to OnTimeOut when the timer is
// started again without a tour.
void QVPreviewTour::stopTour() {
  m_bTourRunning = false;
  if (m_parts.chooser) m_parts.chooser->setEnabled(true);
  m_pTourTimer->stop();
  skinTourButton(m_parts.tourButton, "preview/auto-switch-screen");
}

void QVPreviewTour::OnSwitchBtnClick() {
  if (m_bTourRunning) {
    stopTour();
    return;
  }
  m_bTourRunning = true;
  // Locked while the tour runs, so the chooser keeps showing the plan that is running; stopTour
  // unlocks it.
  if (m_parts.chooser) m_parts.chooser->setEnabled(false);
  skinTourButton(m_parts.tourButton, "preview/TourStop");
  const qint64 planId = m_parts.chooser ? m_parts.chooser->currentData().toLongLong() : kNoPlan;
  if (planId == kNoPlan) {
    Dialog_Base frame(new Widget_ConfirmBox(coreText(887)), coreText(312), nullptr, true, 0);
    frame.activateWindow();
    frame.raise();
    frame.exec();
    stopTour();
    return;
  }
  // Cleared first because refreshTourTasks falls back on the old list when it finds no plan of the
  // id. Without this, a vanished plan would replay the views of the tour before it.
  m_tourTasks.clear();
  m_tourPlanId = planId;
  refreshTourTasks();
  if (m_tourTasks.isEmpty()) {
    stopTour();
    return;
  }
  m_nTourPos = 0;
  OnSwitchScreenViewRsp(m_tourTasks.at(0));
  startTimer(m_tourTasks.at(0));
}

// Rebuilds the list from the plan's present tasks, so edits made during the tour take effect at
// the next switch. If the plan itself is gone, the tour goes on with those of its views that still
// exist: A, B, C with B deleted becomes A, C.
void QVPreviewTour::refreshTourTasks() {
  const QVCruisePlan* running = nullptr;
  if (m_parts.plans) {
    for (const QVCruisePlan* plan : qAsConst(m_parts.plans->planList)) {
      if (plan->ID == m_tourPlanId) running = plan;  // the last of the id
    }
  }
  QList<QPointer<QVView>> tasks;
  if (running) {
    for (QVView* task : running->tasks) tasks.append(task);
  } else {
    tasks = m_tourTasks;
  }
  m_tourTasks.clear();
  for (const QPointer<QVView>& task : qAsConst(tasks)) {
    if (task) m_tourTasks.append(task);
  }
}

QVView* QVPreviewTour::lastOpenedView() const { return m_pLastView.data(); }

QList<QVView*> QVPreviewTour::tourTasks() const {
  QList<QVView*> tasks;
  for (const QPointer<QVView>& task : m_tourTasks) {
    if (task) tasks.append(task.data());
  }
  return tasks;
}

void QVPreviewTour::OnTimeOut() {
  m_pTourTimer->stop();
  // A timeout can also come from openCruiseForView with no tour running. It then ends here if no
  // tasks are left from an earlier tour, and otherwise goes on through those.
  if (!m_bTourRunning && m_tourTasks.isEmpty()) return;
  refreshTourTasks();
  if (m_tourTasks.isEmpty()) {
    // Every task of the plan was deleted while it ran.
    if (m_bTourRunning) stopTour();
    return;
  }
  // The list may have shrunk since the last switch, hence >= in the test below: position 4 with 2
  // views left becomes 5, then 0. A single view is simply reopened each time.
  ++m_nTourPos;
  if (m_nTourPos >= m_tourTasks.size()) m_nTourPos = 0;
  QVView* task = m_tourTasks.at(m_nTourPos);
  OnSwitchScreenViewRsp(task);
  startTimer(task);
}

void QVPreviewTour::openCruiseForView(QVView* view) {
  if (!view) return;
  OnSwitchScreenViewRsp(view);
  startTimer(view);
}

// Time is in seconds, so 5 arms 5000 ms; a negative time counts as 0 and fires as soon as the
// event loop runs. Starting an active timer restarts it, so at most one timeout is pending.
void QVPreviewTour::startTimer(const QVView* task) { m_pTourTimer->start(qMax(0, task->Time) * 1000); }
