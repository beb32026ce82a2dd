/*
 * Builds the tour settings page and keeps its two halves in step. A change of the current row runs
 * showCurrentPlan, which gives that row's plan to the task area and the name label. Check box
 * changes of the rows arrive one at a time at StateChangeRsp, which keeps m_nChecked and derives
 * the "select all" box from it. The signals are connected before the constructor picks the first
 * row, so that choice already fills the right half.
 */
#include "previewextras/cruise/CruiseSetting.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"
#include "previewextras/cruise/QVCruisePlanList.h"
#include "previewextras/cruise/QVCruisePlanWidget.h"
#include "previewextras/views/ExtrasDialogs.h"
#include "previewextras/views/QVCruisePlan.h"

namespace {
constexpr int kTextSelectAll = 14;
constexpr int kTextAdd = 767;
constexpr int kTextDelete = 54;
constexpr int kTextDeletePlans = 4760;

QToolButton* planButton(const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setMinimumSize(84, 24);
  button->setMaximumHeight(26);
  button->setObjectName(QStringLiteral("CruisePlanBtn"));
  return button;
}
}  // namespace

CruiseSetting::CruiseSetting(QWidget* parent, QVCruisePlans* plans, DataBaseWrap* db)
    : QFrame(parent),
      m_pChkAll(new QCheckBox(this)),
      m_pCruiseSettingList(new QVCruisePlanList(this, plans)),
      m_pBtnAdd(planButton(coreText(kTextAdd), this)),
      m_pBtnDel(planButton(coreText(kTextDelete), this)),
      m_pLabCruiseName(new QLabel(this)),
      m_pScrollArea(new QScrollArea(this)),
      m_pWidgetTask(new QVCruisePlanWidget(nullptr, db)) {
  buildForm();
  m_pChkAll->setText(coreText(kTextSelectAll));
  m_pChkAll->setTristate(true);

  // clicked is not emitted by setCheckState, so StateChangeRsp can set this box without running
  // selectAllClicked and changing the rows again.
  connect(m_pChkAll, &QCheckBox::clicked, this, &CruiseSetting::selectAllClicked);
  connect(m_pBtnAdd, &QToolButton::clicked, m_pCruiseSettingList, &QVCruisePlanList::addCruisePlanItem);
  connect(m_pBtnDel, &QToolButton::clicked, this, &CruiseSetting::deleteCheckedPlans);
  connect(m_pCruiseSettingList, &QVCruisePlanList::StateChangeReq, this, &CruiseSetting::StateChangeRsp);
  connect(m_pCruiseSettingList, &QListWidget::currentRowChanged, this, [this] { showCurrentPlan(); });
  connect(m_pCruiseSettingList, &QVCruisePlanList::planRenamed, this, [this](QVCruisePlan* plan) {
    if (plan == m_pCruiseSettingList->getPlanForItem()) m_pLabCruiseName->setText(plan->Name);
  });

  if (m_pCruiseSettingList->count() > 0) {
    m_pCruiseSettingList->setCurrentRow(0);
  } else {
    // Without a row currentRowChanged does not fire, so the empty state is set by hand; the add
    // tile goes because there is no plan to add to.
    m_pLabCruiseName->clear();
    m_pWidgetTask->setAddBtnVisble(false);
  }
}

void CruiseSetting::buildForm() {
  setObjectName(QStringLiteral("Cruise_Setting"));
  resize(1020, 722);
  auto* left = new QFrame(this);
  left->setObjectName(QStringLiteral("m_pCuriseLeftFrame"));
  auto* head = new QFrame(left);
  head->setObjectName(QStringLiteral("frame"));
  head->setMinimumHeight(30);
  m_pChkAll->setParent(head);
  m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
  auto* headRow = new QHBoxLayout(head);
  headRow->setContentsMargins(12, 0, 0, 0);
  headRow->addWidget(m_pChkAll);
  headRow->addStretch(1);

  m_pCruiseSettingList->setParent(left);
  m_pCruiseSettingList->setObjectName(QStringLiteral("m_pCruiseSettingList"));
  m_pBtnAdd->setParent(left);
  m_pBtnDel->setParent(left);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->setContentsMargins(8, 0, 8, 20);
  buttons->addWidget(m_pBtnAdd);
  buttons->addWidget(m_pBtnDel);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setSpacing(5);
  leftColumn->setContentsMargins(0, 10, 0, 0);
  leftColumn->addWidget(head);
  leftColumn->addWidget(m_pCruiseSettingList, 1);
  leftColumn->addLayout(buttons);

  m_pLabCruiseName->setObjectName(QStringLiteral("m_pLabCruiseName"));
  m_pLabCruiseName->setMinimumHeight(34);
  // Plan names are the operator's own text.
  m_pLabCruiseName->setTextFormat(Qt::PlainText);
  m_pScrollArea->setObjectName(QStringLiteral("scrollArea"));
  m_pScrollArea->setWidgetResizable(true);
  // The task area was created without a parent; from here on the scroll area owns it.
  m_pScrollArea->setWidget(m_pWidgetTask);
  auto* rightColumn = new QVBoxLayout();
  rightColumn->setSpacing(0);
  rightColumn->setContentsMargins(0, 12, 12, 12);
  rightColumn->addWidget(m_pLabCruiseName);
  rightColumn->addWidget(m_pScrollArea, 1);

  auto* page = new QHBoxLayout(this);
  page->setSpacing(12);
  page->setContentsMargins(0, 0, 0, 0);
  // With stretch 1 to 4, a width of 1020 less 12 of spacing gives the left side about 202 and the
  // right about 806, minimum sizes allowing.
  page->addWidget(left, 1);
  page->addLayout(rightColumn, 4);
}

void CruiseSetting::showCurrentPlan() {
  QVCruisePlan* plan = m_pCruiseSettingList->getPlanForItem();
  m_pWidgetTask->OnSelPlanChanged(plan);
  if (plan) {
    m_pLabCruiseName->setText(plan->Name);
  } else {
    m_pLabCruiseName->clear();
  }
}

void CruiseSetting::selectAllClicked(bool checked) {
  // A click takes a tristate box from unchecked to partially checked first, and checked is already
  // true for that state. The box is moved on to fully checked, so one click is enough.
  if (checked) m_pChkAll->setCheckState(Qt::Checked);
  m_pCruiseSettingList->selAllPlan(checked);
}

void CruiseSetting::StateChangeRsp(int state) {
  // Works as a running count, so it relies on one call for each real change of a two-state box. A
  // call repeated for the same state would shift the count.
  m_nChecked += state == Qt::Checked ? 1 : -1;
  // Fully checked once every plan that can be deleted is checked (all rows
  // but the default plan's).
  const int checkable = m_pCruiseSettingList->checkableCount();
  // With three deletable plans, a count of 3 gives the full mark, 1 or 2 the partial one and 0
  // none. The test for more than 0 keeps a list with just the default plan from matching as 0 ==
  // 0.
  if (checkable > 0 && m_nChecked == checkable) {
    m_pChkAll->setCheckState(Qt::Checked);
  } else if (m_nChecked != 0) {
    m_pChkAll->setCheckState(Qt::PartiallyChecked);
  } else {
    m_pChkAll->setCheckState(Qt::Unchecked);
  }
}

void CruiseSetting::deleteCheckedPlans() {
  if (m_pCruiseSettingList->checkedCount() > 0) {
    // Declining leaves the rows, the count and the "select all" box as they were.
    if (!confirmExtras(coreText(kTextDeletePlans))) return;
    m_pCruiseSettingList->delSelItem();
  }
  m_pChkAll->setCheckState(Qt::Unchecked);
  // delSelItem silences the rows it removes, so StateChangeRsp is not told about them and the
  // count has to be reset here.
  m_nChecked = 0;
}
