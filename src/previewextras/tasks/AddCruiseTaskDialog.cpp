/*
 * Builds the form for one tour task, fills it from the given view and writes it back only on a
 * valid save. Until then the edits live in the widgets, in m_nLayoutIndex and in the view screen
 * editor, so cancelling leaves the view as it was. A layout chosen in the menu and one fitted to a
 * dropped group both end in showLayout(), which hands it to the editor. Saving checks name and
 * dwell time, then reports the view through doneRequest.
 */
#include "previewextras/tasks/AddCruiseTaskDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeModelProxy.h"
#include "previewextras/editor/QVViewScreen.h"
#include "previewextras/tasks/CruiseTaskTree.h"
#include "previewextras/tasks/TaskLayoutFit.h"
#include "previewextras/views/ExtrasDialogs.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewPlacements.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"
#include "widgets/SSToolButton.h"
#include "widgets/views/QvItemDelegate.h"

namespace {
constexpr int kTextNameEmpty = 550;
constexpr int kTextTimeEmpty = 551;
constexpr int kTextDiscard = 552;
constexpr int kTextNameInUse = 286;
constexpr int kTextTimeTooShort = 4761;
constexpr int kMinDwell = 5;
// Together with kMinDwell this bounds the time field's validator; the value fits an int, which is
// what dwellOf() returns.
constexpr int kMaxDwell = 666666666;
const QSize kLayoutMenuSize(236, 164);
// Counted from the button's top-left corner in global coordinates: a button at (900, 100) puts the
// menu at (700, 148).
const QPoint kLayoutMenuOffset(-200, 48);

QToolButton* bottomButton(const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setMinimumSize(100, 25);
  button->setObjectName(QStringLiteral("CruisePlanBtn"));
  return button;
}

// An empty field counts as 0.
int dwellOf(const QLineEdit* edit) { return edit->text().toInt(); }
}  // namespace

// The controls in m_pFramCtr take it as parent in the initialiser list, so it must stay declared
// before them in the class.
AddCruiseTaskDialog::AddCruiseTaskDialog(QVView* view, QWidget* parent)
    : Widget_DialogBase(parent),
      m_pTreeView(new CruiseTaskTree(this)),
      m_pFramCtr(new QFrame(this)),
      m_pLanName(new QLabel(m_pFramCtr)),
      m_pEditName(new QLineEdit(m_pFramCtr)),
      m_pLabTime(new QLabel(m_pFramCtr)),
      m_pEditTime(new QLineEdit(m_pFramCtr)),
      m_pBtnLayout(new SSToolButton(m_pFramCtr)),
      m_pViewScreen(new QVViewScreen(this)),
      m_pBtnCancel(bottomButton(coreText(755), this)),
      m_pBtnSave(bottomButton(coreText(757), this)),
      m_pView(view) {
  buildForm();
  Init();
  InitParam();
}

void AddCruiseTaskDialog::buildForm() {
  setObjectName(QStringLiteral("AddCruiseTaskDialog"));
  resize(1024, 768);
  m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
  m_pFramCtr->setObjectName(QStringLiteral("m_pFramCtr"));
  m_pLanName->setObjectName(QStringLiteral("m_pLanName"));
  m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
  m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
  m_pEditTime->setObjectName(QStringLiteral("m_pEditTime"));
  m_pBtnLayout->setObjectName(QStringLiteral("m_pBtnLayout"));
  m_pViewScreen->setObjectName(QStringLiteral("m_pViewScreen"));

  m_pFramCtr->setMinimumHeight(64);
  m_pEditName->setMinimumHeight(24);
  m_pEditTime->setMinimumHeight(24);
  m_pBtnLayout->setIconSize(QSize(48, 48));
  m_pViewScreen->setMinimumSize(800, 610);

  auto* controls = new QHBoxLayout(m_pFramCtr);
  controls->setContentsMargins(24, 0, 20, 0);
  controls->addWidget(m_pLanName);
  controls->addWidget(m_pEditName);
  controls->addSpacing(24);
  controls->addWidget(m_pLabTime);
  controls->addWidget(m_pEditTime);
  controls->addStretch(1);
  controls->addWidget(m_pBtnLayout);

  // Created without a parent: addLayout() below hands it over to the enclosing layout.
  auto* right = new QVBoxLayout();
  right->setSpacing(4);
  right->addWidget(m_pFramCtr);
  right->addWidget(m_pViewScreen, 1);
  auto* body = new QHBoxLayout();
  body->setSpacing(4);
  body->addWidget(m_pTreeView);
  body->addLayout(right, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 4, 0, 8);
  buttons->setSpacing(12);
  buttons->addStretch(1);
  buttons->addWidget(m_pBtnCancel);
  buttons->addWidget(m_pBtnSave);
  auto* root = new QVBoxLayout(this);
  root->setSpacing(4);
  root->setContentsMargins(4, 0, 4, 0);
  root->addLayout(body, 1);
  root->addLayout(buttons);
}

void AddCruiseTaskDialog::Init() {
  m_pLanName->setText(coreText(765));
  m_pLabTime->setText(coreText(766));

  m_pProxy = new qvTreeModelProxy(true, this);
  m_pProxy->setRexType(qvTreeModelProxy::rexChannels);
  m_pProxy->setSourceModel(Model_ServiceLocator::groupTree());
  m_pProxy->setDynamicSortFilter(true);
  m_pTreeView->setModel(m_pProxy);
  m_pTreeView->setProxyModel(m_pProxy);
  // The common row painter: the live view's own belongs to its page.
  auto* rows = new QvItemDelegate();
  // setItemDelegate() doesn't take ownership, so the tree is made the delegate's parent to have it
  // destroyed along with the tree.
  rows->setParent(m_pTreeView);
  m_pTreeView->setItemDelegate(rows);
  // Clicks in the tree leave the keyboard focus in the edit fields.
  m_pTreeView->setFocusPolicy(Qt::NoFocus);
  // The groups below the top group show at once.
  m_pTreeView->expandToDepth(0);

  m_pBtnLayout->setBorderImage(pngResUrl(QStringLiteral("preview/Clip")), 3, 48, 6, 0);
  m_pEditTime->setValidator(new QIntValidator(kMinDwell, kMaxDwell, m_pEditTime));
  m_pLayoutMenu = new QVVideoScreenLayoutMenu(this);
  m_pLayoutMenu->hide();

  connect(m_pBtnLayout, &QToolButton::clicked, this, &AddCruiseTaskDialog::showLayoutMenu);
  connect(m_pLayoutMenu, &QVVideoScreenLayoutMenu::currentIndexChanged, this,
          &AddCruiseTaskDialog::switchScreenLayout);
  connect(m_pBtnSave, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnSaveBtnClick);
  connect(m_pBtnCancel, &QToolButton::clicked, this, &AddCruiseTaskDialog::OnCancelBtnClick);
  connect(m_pViewScreen, &QVViewScreen::ChangeScreenLayoutRequest, this, &AddCruiseTaskDialog::fitLayout);
}

// An index outside the manager's list changes nothing. The method doesn't touch m_nLayoutIndex, so
// callers must keep that in step themselves.
void AddCruiseTaskDialog::showLayout(int index) {
  QVVideoScreenLayoutManager* layouts = QVVideoScreenLayoutManager::instance();
  if (!layouts || index < 0 || index >= layouts->count()) return;
  m_pViewScreen->setLayout(*layouts->getLayout(index));
}

void AddCruiseTaskDialog::InitParam() {
  // Without a view the form stays empty and m_nLayoutIndex keeps its initial 1.
  if (!m_pView) return;
  // The layout goes in before the placements, which belong to its windows.
  showLayout(m_pView->ScreenIndex);
  m_pEditTime->setText(QString::number(m_pView->Time));
  m_pEditName->setText(m_pView->Name);
  m_nLayoutIndex = m_pView->ScreenIndex;
  m_pViewScreen->setChInofs(viewPlacements(*m_pView));
}

void AddCruiseTaskDialog::setTaskNames(const QStringList& names) { m_taskNames = names; }

void AddCruiseTaskDialog::showLayoutMenu() {
  m_pLayoutMenu->resize(kLayoutMenuSize);
  m_pLayoutMenu->move(m_pBtnLayout->mapToGlobal(QPoint(0, 0)) + kLayoutMenuOffset);
  m_pLayoutMenu->show();
}

// Choosing the current layout again only closes the menu and leaves the editor untouched.
void AddCruiseTaskDialog::switchScreenLayout(int index) {
  m_pLayoutMenu->hide();
  if (index == m_nLayoutIndex) return;
  m_nLayoutIndex = index;
  showLayout(index);
}

// Takes the first fitting layout even if the current one is larger: with 5 windows needed it goes
// to index 2, which has 6.
void AddCruiseTaskDialog::fitLayout(int count) {
  const int index = qvTaskLayout::fittingLayout(count);
  if (index == m_nLayoutIndex) return;
  m_nLayoutIndex = index;
  showLayout(index);
}

// The checks run in order and the first failure shows its notice and returns, so the view is
// written only once all have passed.
void AddCruiseTaskDialog::OnSaveBtnClick() {
  const QString name = m_pEditName->text();
  if (name.isEmpty()) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNameEmpty));
    return;
  }
  // The comparison is exact and case-sensitive, so a name differing only in case passes.
  if (m_taskNames.contains(name)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNameInUse));
    return;
  }
  if (m_pEditTime->text().isEmpty()) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextTimeEmpty));
    return;
  }
  // The validator lets a number below the minimum stand as unfinished
  // input; a tour would switch at once on such a task.
  if (dwellOf(m_pEditTime) < kMinDwell) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextTimeTooShort));
    return;
  }
  if (!m_pView) return;
  m_pView->Name = name;
  m_pView->Time = dwellOf(m_pEditTime);
  m_pView->ScreenIndex = m_nLayoutIndex;
  // Cleared first so that windows emptied in the editor don't keep their old channels.
  m_pView->ChMap.clear();
  m_pViewScreen->getChInfos(m_pView->ChMap);
  emit doneRequest(ResultAccepted, m_pView);
}

bool AddCruiseTaskDialog::isChanged() const {
  if (!m_pView) return false;
  if (m_pEditName->text() != m_pView->Name || dwellOf(m_pEditTime) != m_pView->Time ||
      m_nLayoutIndex != m_pView->ScreenIndex)
    return true;
  // The placements are read into a map of their own, so asking leaves the view unchanged.
  QMap<qint64, ViewChInfo> placed;
  m_pViewScreen->getChInfos(placed);
  // Equal sizes are also what lets the loop below advance both iterators while testing only one
  // for its end.
  if (placed.size() != m_pView->ChMap.size()) return true;
  // Pairwise in ascending window order.
  for (auto now = placed.cbegin(), was = m_pView->ChMap.cbegin(); now != placed.cend(); ++now, ++was) {
    if (now.value().ChID != was.value().ChID || now.value().ViewChStream != was.value().ViewChStream) return true;
  }
  return false;
}

void AddCruiseTaskDialog::OnCancelBtnClick() {
  // The question appears only when something changed; refusing it keeps the dialog open.
  if (isChanged() && !confirmExtras(coreText(kTextDiscard))) return;
  emit doneRequest(ResultCancelled, nullptr);
}
