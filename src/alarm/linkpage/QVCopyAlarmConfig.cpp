/*
 * Builds a dialog body with a filtered view of the shared group tree and two buttons, and reports
 * the user's choice through doneRequest. The constructor needs its order: buildForm() creates the
 * widgets that InitWidget() fills and that the connections then use. Both outcomes pass a null
 * second argument, so the ticks have to be read from the tree itself.
 */
#include "alarm/linkpage/QVCopyAlarmConfig.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeModelProxy.h"
#include "widgets/views/QVAlarmConfigDelege.h"
#include "widgets/views/QvTreeView.h"

namespace {
constexpr int kCopyOkText = 754;
constexpr int kCopyCancelText = 755;
}  // namespace

QVCopyAlarmConfig::QVCopyAlarmConfig(QWidget* parent) : Widget_DialogBase(parent) {
  buildForm();
  setObjectName(QStringLiteral("Mydialogwidget"));
  InitWidget();
  connect(m_pbtnYes, &QPushButton::clicked, this, &QVCopyAlarmConfig::ConfirmCopyConfig);
  connect(m_pbtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

void QVCopyAlarmConfig::buildForm() {
  resize(220, 400);
  setMinimumSize(210, 400);
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  // The column has no parent until addLayout() hands it to the grid at the end; the widgets belong
  // to the dialog from the start.
  auto* column = new QVBoxLayout();
  column->setObjectName(QStringLiteral("verticalLayout"));
  m_tree = new QvTreeView(this);
  m_tree->setObjectName(QStringLiteral("CopytreeView"));
  m_tree->setMinimumSize(200, 400);
  column->addWidget(m_tree);
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->addStretch(1);
  m_pbtnYes = new QPushButton(this);
  m_pbtnYes->setObjectName(QStringLiteral("m_pbtnYes"));
  m_pbtnYes->setMinimumWidth(75);
  m_pbtnCancel = new QPushButton(this);
  m_pbtnCancel->setObjectName(QStringLiteral("m_pbtnCancel"));
  m_pbtnCancel->setMinimumWidth(75);
  buttons->addWidget(m_pbtnYes);
  buttons->addWidget(m_pbtnCancel);
  column->addLayout(buttons);
  grid->addLayout(column, 0, 0);
}

void QVCopyAlarmConfig::InitWidget() {
  // Replaces the object names set in buildForm(). Both buttons now share one name, so a lookup by
  // name can't tell them apart; use okButton() and cancelButton().
  for (QPushButton* button : {m_pbtnYes, m_pbtnCancel}) button->setObjectName(QStringLiteral("tablebtn"));
  m_pbtnYes->setText(coreText(kCopyOkText));
  m_pbtnCancel->setText(coreText(kCopyCancelText));

  m_tree->setFocusPolicy(Qt::NoFocus);
  m_tree->setIconSize(QSize(25, 25));
  m_tree->setChannelDragEnabled(false);
  m_tree->setHeaderHidden(true);
  m_proxyModel = new qvTreeModelProxy(true, this);
  m_proxyModel->setRexType(qvTreeModelProxy::rexChannels);
  m_proxyModel->setSourceModel(Model_ServiceLocator::groupTree());
  m_proxyModel->setDynamicSortFilter(true);
  m_proxyModel->update();
  m_tree->setModel(m_proxyModel);
  // The view gets the proxy twice, through setModel() for Qt's side and setProxyModel() for
  // QvTreeView's own, so another proxy would have to go to both.
  m_tree->setProxyModel(m_proxyModel);
  // Must follow setModel(), since it expands the rows of the model the view has at that moment.
  m_tree->expandAll();
  m_delegate = new QVAlarmConfigDelege(1, this);
  m_tree->setItemDelegate(m_delegate);
  // Item views paint on their viewport, so that is the widget to repaint. QOverload<> picks the
  // update() without arguments.
  connect(m_delegate, &QVAlarmConfigDelege::UpDateConfigView, m_tree->viewport(), QOverload<>::of(&QWidget::update));
}

void QVCopyAlarmConfig::ConfirmCopyConfig() { emit doneRequest(ResultAccepted, nullptr); }
