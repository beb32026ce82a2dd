/*
 * Shows the group tree beside a stack that holds the map selector at index 0 and an edit panel for
 * each map opened after it. Opening a map or a region adds a panel that remembers the widget to
 * return to; going back shows that widget, takes the panel off the stack and has it deleted later.
 * Selection runs both ways: a channel clicked in the tree is signalled to the panels, and an
 * object pressed on a map selects its channel in the tree.
 */
#include "emap/QVEmapPage.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "emap/panel/QVConfigEmapWidget.h"
#include "emap/selector/QVSelMapWidget.h"
#include "emap/tree/QVEmapModelDelege.h"
#include "emap/tree/QVEmapTreeView.h"

QVEmapPage::QVEmapPage(QWidget* parent, QVEMapsModel* model, DataBaseWrap* db, const QString& folder)
    : QFrame(parent), m_db(db) {
  setObjectName(QStringLiteral("QVEmapPage"));
  setWindowTitle(QStringLiteral("Form"));
  resize(999, 723);
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setSpacing(5);
  layout->setContentsMargins(2, 2, 2, 2);
  m_tree = new QVEmapTreeView(this);
  m_tree->setObjectName(QStringLiteral("m_pTreeView"));
  layout->addWidget(m_tree, 1);
  m_stack = new QStackedWidget(this);
  m_stack->setObjectName(QStringLiteral("m_pStackedWidget"));
  layout->addWidget(m_stack, 4);
  m_selPane = new QWidget(m_stack);
  m_selPane->setObjectName(QStringLiteral("m_pSelMapPage"));
  auto* paneLayout = new QVBoxLayout(m_selPane);
  paneLayout->setObjectName(QStringLiteral("verticalLayout"));
  paneLayout->setSpacing(5);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(m_selPane);
  scroll->setObjectName(QStringLiteral("scrollArea"));
  scroll->setWidgetResizable(true);
  auto* contents = new QWidget();
  contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
  auto* contentsLayout = new QVBoxLayout(contents);
  contentsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
  contentsLayout->setSpacing(0);
  contentsLayout->setContentsMargins(0, 0, 0, 0);
  m_selector = new QVSelMapWidget(contents, model, folder);
  m_selector->setObjectName(QStringLiteral("m_pSelMapWidget"));
  contentsLayout->addWidget(m_selector);
  scroll->setWidget(contents);
  paneLayout->addWidget(scroll);
  // Has to be the first page added: pressTreeChannel takes index 0 to mean that the selector is
  // showing and no map is being edited.
  m_stack->addWidget(m_selPane);
  m_stack->setCurrentIndex(0);

  m_proxy = new qvTreeModelProxy(true, this);
  m_proxy->setRexType(qvTreeModelProxy::rexChannels);
  m_proxy->setSourceModel(Model_ServiceLocator::groupTree());
  m_proxy->setDynamicSortFilter(true);
  m_proxy->update();
  m_tree->setModel(m_proxy);
  m_tree->setProxyModel(m_proxy);
  m_tree->setParent1(this);
  auto* delegate = new QVEmapModelDelege();
  // Qt views do not take ownership of a delegate, so the tree is made its parent and deletes it.
  delegate->setParent(m_tree);
  m_tree->setItemDelegate(delegate);
  m_tree->setFocusPolicy(Qt::NoFocus);

  connect(m_selector, &QVSelMapWidget::openEmapEdit, this, &QVEmapPage::openEmapEditRsp);
  connect(m_tree, &QVEmapTreeView::clicked, this, &QVEmapPage::pressTreeChannel);
  // goBackPrevWidgetRsp runs inside a signal of the very panel it removes. The queued connection
  // puts the deletion off until control is back in the event loop, so the panel is not destroyed
  // under its own running code.
  connect(
      this, &QVEmapPage::removeConfigWidget, this,
      [](QWidget* widget) {
        widget->setParent(nullptr);
        delete widget;
      },
      Qt::QueuedConnection);
}

QVEmapPage::~QVEmapPage() = default;

void QVEmapPage::openEmapEditRsp(QVEmap* pEmap, QWidget* prevWidget) {
  if (!pEmap) return;
  const int width = m_stack->width();
  const int height = m_stack->height();
  auto* panel = new QVConfigEmapWidget(this, m_db);
  panel->m_pPrevWidget = prevWidget ? prevWidget : m_selPane;
  // The panel is not in the stack yet, so it is given the stack's size by hand, the same size the
  // map is set up with.
  panel->resize(width, height);
  panel->initEditEmapWidget(pEmap, width, height);
  connect(panel, &QVConfigEmapWidget::onBackReq, this, &QVEmapPage::goBackPrevWidgetRsp);
  connect(panel, &QVConfigEmapWidget::openRegionReq, this, &QVEmapPage::openEmapEditRsp);
  connect(this, &QVEmapPage::onTreeChannelSig, panel, &QVConfigEmapWidget::onTreeChannelClicked);
  connect(panel, &QVConfigEmapWidget::pressEmapObjSig, this, &QVEmapPage::pressObjectResponse);
  m_stack->addWidget(panel);
  m_stack->setCurrentWidget(panel);
}

void QVEmapPage::goBackPrevWidgetRsp(QWidget* prevWidget) {
  auto* panel = qobject_cast<QWidget*>(sender());
  // The panel to close is the sender of the signal, so this slot has to be reached through a
  // connection. Nothing happens if the previous widget is no longer on the stack.
  if (!panel || m_stack->indexOf(prevWidget) < 0) return;
  m_stack->setCurrentWidget(prevWidget);
  // removeWidget leaves the panel alive as a child of the stack; the queued lambda frees it.
  m_stack->removeWidget(panel);
  emit removeConfigWidget(panel);
}

void QVEmapPage::pressTreeChannel(const QModelIndex& index) {
  auto* lookup = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  if (!lookup || m_stack->currentIndex() == 0) return;
  const QModelIndex source = m_proxy->mapToSource(index);
  if (lookup->objectTypeFromIndex(source) != qvItemData::ChannelItem) return;
  if (qvItemData* node = lookup->objectPointFromIndex(source)) emit onTreeChannelSig(node->m_ID);
}

void QVEmapPage::pressObjectResponse(quint64 channelID) {
  auto* lookup = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  qvChannelData* channel = lookup ? lookup->getChForID(channelID) : nullptr;
  if (!channel || !tree) return;
  // A channel that the proxy filters out maps to an invalid index, and the tree's selection then
  // stays as it is.
  const QModelIndex index = m_proxy->mapFromSource(tree->indexOfNode(channel));
  if (!index.isValid()) return;
  const QModelIndex parent = index.parent();
  if (parent.parent().isValid() && !m_tree->isExpanded(parent.parent())) m_tree->expand(parent.parent());
  if (parent.isValid() && !m_tree->isExpanded(parent)) m_tree->expand(parent);
  // Setting the current index emits no clicked signal, so this does not come back through
  // pressTreeChannel.
  m_tree->setCurrentIndex(index);
}
