/*
 * Builds and runs the page on which local-record strategies are edited and given to channels. The
 * holder owns the stored strategies; the page edits a copy of one, m_curStrategy, whose ID is
 * m_curStrategyId, with 0 for none. Choosing a list item, or double-clicking a channel that has a
 * strategy, loads that copy into the grid and the fields. Saving goes the other way: the strategy
 * is stored first, then the tree service applies it to the channels, and their plan rows are
 * written in the background. The end of that write comes back to StopWaiting, which reports it and
 * closes the busy display.
 */
#include "localrecord/schedule/localrecordscheduleWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "localrecord/grid/qvScheduleFrame.h"
#include "localrecord/plans/LocalRecordLog.h"
#include "localrecord/plans/QVLocalRecordScheduleTable.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "localrecord/engine/LocalRecShowModel.h"
#include "localrecord/schedule/QVStrategyNames.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/views/ItemWidths.h"
#include "widgets/views/QVAlarmConfigDelege.h"
#include "widgets/views/QvTreeView.h"

namespace {

// Text numbers for coreText; the wording shown comes from there.
constexpr int kTextDelete = 54;
constexpr int kTextConfirmTitle = 45;
constexpr int kTextSave = 224;
constexpr int kTextPlanPrefix = 274;
constexpr int kTextFirstPlan = 502;
constexpr int kTextAdd = 767;
constexpr int kPageTextMainStream = 1062;
constexpr int kPageTextSubStream = 1063;
constexpr int kPageTextStream = 1065;
constexpr int kTextNormal = 1066;
constexpr int kTextAlarm = 1067;
constexpr int kTextClear = 1068;
constexpr int kTextDeleteQuestion = 1071;
constexpr int kTextNothingToSave = 1072;
constexpr int kTextSaved = 1073;
constexpr int kTextNotSaved = 1074;
constexpr int kTextInterval = 1077;
constexpr int kTextMinutes = 1078;
constexpr int kTextNoInterval = 1079;
constexpr int kTextShortInterval = 1080;

// Minutes per file: the range of the spin box and the limit checked again on saving.
constexpr int kMinimumInterval = 5;
constexpr int kMaximumInterval = 60;
constexpr int kItemHeight = 25;
// Each list item carries its strategy's ID under this role. Lookups go by the ID; the item's text
// serves for display and for numbering new names.
constexpr int kStrategyIdRole = Qt::UserRole + 1;
constexpr int kChannelItem = 3;

// A minimum width of 0 leaves the button at its natural size.
QPushButton* tableButton(const QString& text, QWidget* parent, int minimumWidth = 0) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("tablebtn"));
  if (minimumWidth > 0) button->setMinimumWidth(minimumWidth);
  return button;
}

}  // namespace

// The order of the three steps matters: the widgets are laid out, then filled, and connected last,
// because CreateConnect needs the delegate that InitWidget makes. The holder is null when the
// service is not there, so its uses are guarded.
localrecordscheduleWidget::localrecordscheduleWidget(QWidget* parent)
    : QWidget(parent),
      m_holder(Model_ServiceLocator::service<localrecordscheduleModelMng>()),
      m_plocalrecordTreeView(new QvTreeView(this)),
      m_listWidget(new QListWidget(this)),
      m_pNewStartrgy(tableButton(coreText(kTextAdd), this)),
      m_pDelStrategy(tableButton(coreText(kTextDelete), this)),
      m_pSwitchVideoNotify(new QLabel(coreText(kTextInterval), this)),
      m_pSwitchVideoTime(new QSpinBox(this)),
      m_pMinute(new QLabel(coreText(kTextMinutes), this)),
      m_streamLabel(new QLabel(coreText(kPageTextStream), this)),
      m_ComStream(new QComboBox(this)),
      m_radioNormal(new QRadioButton(coreText(kTextNormal), this)),
      m_radioAlarm(new QRadioButton(coreText(kTextAlarm), this)),
      m_schedulesFrame(new qvScheduleFrame(this)),
      m_strategyClear(tableButton(coreText(kTextClear), this, 80)),
      m_strategySave(tableButton(coreText(kTextSave), this, 80)),
      m_separator(new QFrame(this)),
      m_pTableInfoShow(new QTableView(this)),
      m_showModel(LocalRecShowModel::getRecShowModel()) {
  buildForm();
  InitWidget();
  CreateConnect();
}

localrecordscheduleWidget::~localrecordscheduleWidget() = default;

void localrecordscheduleWidget::buildForm() {
  setObjectName(QStringLiteral("localrecordscheduleWidget"));
  resize(1000, 628);
  m_plocalrecordTreeView->setObjectName(QStringLiteral("m_plocalrecordTreeView"));
  // The tree and the strategy list have fixed widths, so a wider page gives its extra room to the
  // editing column.
  m_plocalrecordTreeView->setFixedWidth(210);
  m_listWidget->setObjectName(QStringLiteral("listWidget"));
  m_listWidget->setFixedWidth(170);
  m_pSwitchVideoNotify->setObjectName(QStringLiteral("m_pSwitchVideoNotify"));
  m_pSwitchVideoTime->setObjectName(QStringLiteral("m_pSwitchVideoTime"));
  m_pSwitchVideoTime->setMinimumWidth(40);
  m_pMinute->setObjectName(QStringLiteral("m_pMinute"));
  m_streamLabel->setObjectName(QStringLiteral("label_2"));
  m_ComStream->setObjectName(QStringLiteral("m_ComStream"));
  m_ComStream->setMinimumSize(150, 30);
  m_radioNormal->setObjectName(QStringLiteral("radioNormal"));
  m_radioAlarm->setObjectName(QStringLiteral("radioAlarm"));
  m_schedulesFrame->setObjectName(QStringLiteral("Schedulesframe"));
  m_schedulesFrame->setMinimumHeight(220);
  m_schedulesFrame->setFrameShape(QFrame::StyledPanel);
  m_schedulesFrame->setFrameShadow(QFrame::Raised);
  m_separator->setObjectName(QStringLiteral("frame"));
  m_separator->setFrameShape(QFrame::StyledPanel);
  m_separator->setFrameShadow(QFrame::Raised);
  m_pTableInfoShow->setObjectName(QStringLiteral("m_pTableInfoShow"));

  auto* listButtons = new QHBoxLayout();
  listButtons->setObjectName(QStringLiteral("horizontalLayout"));
  listButtons->addWidget(m_pNewStartrgy);
  listButtons->addWidget(m_pDelStrategy);
  auto* listColumn = new QVBoxLayout();
  listColumn->setObjectName(QStringLiteral("verticalLayout"));
  listColumn->addWidget(m_listWidget);
  listColumn->addLayout(listButtons);

  auto* stream = new QHBoxLayout();
  stream->setObjectName(QStringLiteral("horizontalLayout_3"));
  stream->addWidget(m_streamLabel);
  stream->addWidget(m_ComStream);
  auto* settings = new QHBoxLayout();
  settings->setObjectName(QStringLiteral("horizontalLayout_4"));
  settings->addWidget(m_pSwitchVideoNotify);
  settings->addWidget(m_pSwitchVideoTime);
  settings->addWidget(m_pMinute);
  settings->addStretch(1);
  settings->addLayout(stream);
  auto* kinds = new QHBoxLayout();
  kinds->setObjectName(QStringLiteral("horizontalLayout_5"));
  kinds->addStretch(1);
  kinds->addWidget(m_radioNormal);
  kinds->addWidget(m_radioAlarm);
  auto* actions = new QHBoxLayout();
  actions->setObjectName(QStringLiteral("horizontalLayout_6"));
  actions->addStretch(1);
  actions->addWidget(m_strategyClear);
  actions->addWidget(m_strategySave);
  auto* editing = new QVBoxLayout();
  editing->setObjectName(QStringLiteral("verticalLayout_2"));
  editing->setSpacing(10);
  editing->setContentsMargins(0, 10, 0, 0);
  editing->addLayout(settings);
  editing->addLayout(kinds);
  editing->addWidget(m_schedulesFrame);
  editing->addLayout(actions);

  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  // The tree and the list span all three rows; the third column stacks the editing part, the
  // separator and the channel table.
  grid->addWidget(m_plocalrecordTreeView, 0, 0, 3, 1);
  grid->addLayout(listColumn, 0, 1, 3, 1);
  grid->addLayout(editing, 0, 2);
  grid->addWidget(m_separator, 1, 2);
  grid->addWidget(m_pTableInfoShow, 2, 2);
  // Extra height goes to the table's row, not to the grid above it.
  grid->setRowStretch(2, 1);
}

void localrecordscheduleWidget::InitWidget() {
  m_pSwitchVideoTime->setRange(kMinimumInterval, kMaximumInterval);
  // The order of these two entries matters: saving stores the combo box's index as the stream
  // type, and loading picks index 0 for the main stream and 1 for any other value.
  m_ComStream->addItem(coreText(kPageTextMainStream));
  m_ComStream->addItem(coreText(kPageTextSubStream));
  // The hidden buttons still hold the record kind, which SaveConcreteStrategy reads from them.
  m_radioNormal->setChecked(true);
  m_radioNormal->hide();
  m_radioAlarm->hide();

  m_plocalrecordTreeView->setFocusPolicy(Qt::NoFocus);
  m_plocalrecordTreeView->setIconSize(QSize(25, 25));
  m_plocalrecordTreeView->setChannelDragEnabled(false);
  m_schedulesFrame->SetRecordType(LocalScheduleNormal);

  m_proxyModel = new qvTreeModelProxy(true, this);
  m_proxyModel->setRexType(qvTreeModelProxy::rexLocalRecord);
  m_proxyModel->setSourceModel(Model_ServiceLocator::groupTree());
  m_proxyModel->setDynamicSortFilter(true);
  m_proxyModel->update();
  m_plocalrecordTreeView->setModel(m_proxyModel);
  m_plocalrecordTreeView->setProxyModel(m_proxyModel);
  // A 40-character channel name is wider than the 210-pixel panel: names
  // keep to the panel, shortened in the middle, whole in their tool tip.
  qvItemWidths::keepNamesInPanel(*m_plocalrecordTreeView);
  m_plocalrecordTreeView->expandAll();
  // A view does not take ownership of its delegate, so the page is its parent.
  m_delegate = new QVAlarmConfigDelege(0, this);
  m_plocalrecordTreeView->setItemDelegate(m_delegate);

  if (m_holder) {
    // A first strategy when there is none, so the page always has one to
    // edit.
    if (m_holder->count() == 0) m_holder->addRecordStratrgy(coreText(kTextFirstPlan).arg(1));
    for (const QVLocalRecordStrategy& strategy : m_holder->strategies()) appendItem(strategy);
  }
  if (QListWidgetItem* first = m_listWidget->item(0)) {
    // Setting the current item in code does not emit itemClicked, so the strategy is loaded by a
    // direct call; addStrategy and clickTreeItemRes do the same.
    m_listWidget->setCurrentItem(first);
    itemClickRes(first);
  }

  m_pTableInfoShow->verticalHeader()->hide();
  m_pTableInfoShow->setFocusPolicy(Qt::NoFocus);
  m_pTableInfoShow->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pTableInfoShow->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pTableInfoShow->setAlternatingRowColors(true);
  m_pTableInfoShow->setShowGrid(false);
  m_pTableInfoShow->horizontalHeader()->setStretchLastSection(true);
  // The process-wide recording list: the tree's load fills it and the
  // engine keeps it to the channels it takes in and lets go, whichever page
  // ticked them.
  m_pTableInfoShow->setModel(m_showModel);
  // First widths from the contents; resizeEvent replaces them with even ones.
  m_pTableInfoShow->resizeColumnsToContents();
}

void localrecordscheduleWidget::CreateConnect() {
  if (m_holder) {
    // The rows' end comes on the database thread.
    connect(m_holder->scheduleTable(), &QVLocalRecordScheduleTable::dbSaveNotify, this,
            &localrecordscheduleWidget::StopWaiting, Qt::QueuedConnection);
  }
  connect(m_plocalrecordTreeView, &QAbstractItemView::doubleClicked, this,
          &localrecordscheduleWidget::clickTreeItemRes);
  connect(m_listWidget, &QListWidget::itemClicked, this, &localrecordscheduleWidget::itemClickRes);
  connect(m_pNewStartrgy, &QPushButton::clicked, this, &localrecordscheduleWidget::addStrategy);
  connect(m_pDelStrategy, &QPushButton::clicked, this, &localrecordscheduleWidget::delStraTegy);
  connect(m_strategySave, &QPushButton::clicked, this, &localrecordscheduleWidget::SaveConcreteStrategy);
  connect(m_radioNormal, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordNormal);
  connect(m_radioAlarm, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordAlarm);
  connect(m_strategyClear, &QPushButton::clicked, this, &localrecordscheduleWidget::ClearSchedule);
  // The delegate's signal repaints the tree's viewport, which is the widget the rows are drawn on.
  connect(m_delegate, &QVAlarmConfigDelege::UpDatascheduleView, m_plocalrecordTreeView->viewport(),
          QOverload<>::of(&QWidget::update));
  // The service is known here only as a QObject, so the signal is named as text and matched at run
  // time; a renamed signal would compile and then fail to connect.
  if (QObject* users = Model_ServiceLocator::serviceObject<QVAccountModelApi>())
    connect(users, SIGNAL(curUserChangeSingal()), this, SLOT(userChanged()));
}

// Gives null when no item carries the ID, which callers have to check.
QListWidgetItem* localrecordscheduleWidget::itemOf(quint64 strategyId) const {
  for (int row = 0; row < m_listWidget->count(); ++row) {
    QListWidgetItem* item = m_listWidget->item(row);
    if (item->data(kStrategyIdRole).toULongLong() == strategyId) return item;
  }
  return nullptr;
}

QListWidgetItem* localrecordscheduleWidget::appendItem(const QVLocalRecordStrategy& strategy) {
  auto* item = new QListWidgetItem(strategy.Name);
  item->setData(kStrategyIdRole, QVariant::fromValue(strategy.ID));
  // Without the editable flag the name cannot be changed in the list.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setSizeHint(QSize(0, kItemHeight));
  // The list widget owns the item from here on, until takeItem gives it back.
  m_listWidget->addItem(item);
  return item;
}

void localrecordscheduleWidget::itemClickRes(QListWidgetItem* item) {
  // A row below 0 means that the item does not belong to this list.
  if (!item || m_listWidget->row(item) < 0 || !m_holder) return;
  const quint64 id = item->data(kStrategyIdRole).toULongLong();
  // The shown strategy keeps its unsaved edits.
  if (id == m_curStrategyId) return;
  // The holder is asked afresh rather than the item, so the page starts from the strategy as last
  // stored. If the holder no longer has it, the page stays as it was.
  std::optional<QVLocalRecordStrategy> strategy = m_holder->SearchLocalRecordStrategyById(id);
  if (!strategy) return;
  m_curStrategy = strategy;
  m_schedulesFrame->setData(strategy->plan);
  m_ComStream->setCurrentIndex(strategy->LocalRecordStreamType == QVLocalRecordStrategy::kMainStream ? 0 : 1);
  // The spin box clamps to its range: a stored 0 shows as 5, and the next save stores 5.
  m_pSwitchVideoTime->setValue(strategy->switchFileTime);
  // The buttons of the kind are hidden: the page shows the kind the
  // strategy has, so saving keeps it.
  const bool alarm = strategy->RecordType == QVLocalRecordStrategy::kAlarmRecord;
  // The two buttons exclude each other as siblings, so the call that passes true also unchecks the
  // other one.
  m_radioAlarm->setChecked(alarm);
  m_radioNormal->setChecked(!alarm);
  m_schedulesFrame->SetRecordType(alarm ? LocalScheduleAlarm : LocalScheduleNormal);
  if (QVLocalRecordTreeApi* tree = Model_ServiceLocator::service<QVLocalRecordTreeApi>()) tree->showStrategy(id);
  // Set after the strategy is loaded, so the early returns above leave the previous one current.
  m_curStrategyId = id;
  m_plocalrecordTreeView->viewport()->update();
}

void localrecordscheduleWidget::clickTreeItemRes(const QModelIndex& index) {
  if (!index.isValid()) return;
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  // The view's index belongs to the filtering proxy and has to be mapped before the group tree can
  // resolve it.
  const QModelIndex source = m_proxyModel->mapToSource(index);
  qvItemData* node = tree ? tree->objectPointFromIndex(source) : nullptr;
  auto* channel = qobject_cast<qvChannelData*>(node);
  // The cast is tested first, so node is not null when its type is read.
  if (!channel || node->getTreeItemType() != kChannelItem) return;
  const int strategyId = channel->m_localRecordStrategyID;
  // A channel without a strategy holds -1. That is ruled out before the conversion, which would
  // turn it into the largest quint64.
  if (strategyId == -1 || quint64(strategyId) == m_curStrategyId) return;
  QListWidgetItem* item = itemOf(quint64(strategyId));
  if (!item) return;
  m_listWidget->setCurrentItem(item);
  itemClickRes(item);
}

void localrecordscheduleWidget::addStrategy() {
  if (!m_holder) return;
  QStringList names;
  // The names come from the list as shown, so a number freed by deleting the highest plan is given
  // again: after P1 to P3, deleting P3 makes the next one P3.
  for (int row = 0; row < m_listWidget->count(); ++row) names << m_listWidget->item(row)->text();
  const QString name = QVStrategyNames::nextName(coreText(kTextPlanPrefix), names);
  const std::optional<QVLocalRecordStrategy> strategy = m_holder->addRecordStratrgy(name);
  if (!strategy) return;  // the holder told the operator
  // Only a strategy that was stored reaches the list, so each new item has an ID the holder knows.
  QListWidgetItem* item = appendItem(*strategy);
  m_listWidget->setCurrentItem(item);
  itemClickRes(item);
}

void localrecordscheduleWidget::delStraTegy() {
  // Deletion goes by the list's current item, which need not be the strategy shown in the grid;
  // the two are compared again below.
  QListWidgetItem* item = m_listWidget->currentItem();
  if (!item || !m_holder) return;
  Dialog_Base frame(new Widget_ConfirmBox(coreText(kTextDeleteQuestion)), coreText(kTextConfirmTitle), nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  // Any other way of closing the question leaves everything as it is.
  if (frame.exec() != ResultConfirmed) return;
  const quint64 id = item->data(kStrategyIdRole).toULongLong();
  // The holder deletes by its own position, so the ID is looked up in its list instead of using
  // the widget's row. If it is not found, -1 goes to delRecordStratrgy, which refuses it with a
  // notice.
  int index = -1;
  const QList<QVLocalRecordStrategy> strategies = m_holder->strategies();
  for (int i = 0; i < strategies.size(); ++i)
    if (strategies.at(i).ID == id) index = i;
  // The channels that held it stop recording by it and hold none.
  if (index >= 0) {
    if (QVLocalRecordTreeApi* tree = Model_ServiceLocator::service<QVLocalRecordTreeApi>()) tree->releaseStrategy(id);
  }
  if (!m_holder->delRecordStratrgy(index)) return;
  qCInfo(lcLocalRecord) << "strategy" << id << "deleted";
  // takeItem hands the item back to the caller, who has to delete it. The list then moves its
  // current item to a neighbour, if one is left.
  delete m_listWidget->takeItem(m_listWidget->row(item));
  if (id == m_curStrategyId) {
    // The page forgets the deleted strategy before the next one is loaded; if the list is now
    // empty, saving finds nothing to store.
    m_curStrategy.reset();
    m_curStrategyId = 0;
    m_schedulesFrame->setData(QVRecordPlan{});
  }
  // When the neighbour is the strategy already shown, itemClickRes returns at once and its unsaved
  // edits stay.
  if (QListWidgetItem* next = m_listWidget->currentItem()) itemClickRes(next);
  m_plocalrecordTreeView->viewport()->update();
}

// Empties the grid only; the stored plan stays until the page is saved.
void localrecordscheduleWidget::ClearSchedule() { m_schedulesFrame->setData(QVRecordPlan{}); }

void localrecordscheduleWidget::RecordNormal() {
  // Changes the page's copy, not the holder's strategy; the kind is stored on the next save.
  if (m_curStrategy) m_curStrategy->RecordType = QVLocalRecordStrategy::kNormalRecord;
  m_schedulesFrame->SetRecordType(LocalScheduleNormal);
}

void localrecordscheduleWidget::RecordAlarm() {
  if (m_curStrategy) m_curStrategy->RecordType = QVLocalRecordStrategy::kAlarmRecord;
  m_schedulesFrame->SetRecordType(LocalScheduleAlarm);
}

// The steps run from the strategy to the channels to their rows, and each depends on the one
// before. The call returns while the rows are still being written.
void localrecordscheduleWidget::SaveConcreteStrategy() {
  if (m_listWidget->count() == 0 || !m_curStrategy || !m_holder) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNothingToSave));
    return;
  }
  const int interval = m_pSwitchVideoTime->value();
  if (interval < kMinimumInterval) {
    m_pSwitchVideoTime->setFocus();
    QToolTip::showText(m_pSwitchVideoTime->mapToGlobal(QPoint(0, 0)),
                       coreText(interval == 0 ? kTextNoInterval : kTextShortInterval), m_pSwitchVideoTime);
    return;
  }
  // The edits go into a second copy, so m_curStrategy still matches the stored strategy if the
  // write fails.
  QVLocalRecordStrategy edited = *m_curStrategy;
  edited.plan = m_schedulesFrame->getData();
  edited.LocalRecordStreamType = m_ComStream->currentIndex();
  edited.RecordType = m_radioNormal->isChecked() ? QVLocalRecordStrategy::kNormalRecord
                                                  : QVLocalRecordStrategy::kAlarmRecord;
  edited.switchFileTime = interval;
  // The strategy is stored before any channel takes it, so a failed write
  // leaves the channels as they were.
  if (!m_holder->SaveLocalRecordConfig(edited)) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNotSaved));
    return;
  }
  m_curStrategy = edited;
  // applyStrategy fills both by reference: the IDs of the channels that changed and the channels
  // that now hold the strategy. Without the tree service both stay empty.
  QList<quint64> leaving;
  QMap<quint64, qvChannelData*> holding;
  if (QVLocalRecordTreeApi* tree = Model_ServiceLocator::service<QVLocalRecordTreeApi>())
    tree->applyStrategy(leaving, holding);
  QList<QVChannelRecordPlan> rows;
  // The rows are made here as values, so the table gets no pointers to channel objects.
  for (qvChannelData* channel : qAsConst(holding)) rows << QVLocalRecordScheduleTable::rowOf(*channel);
  qCInfo(lcLocalRecord) << "strategy" << edited.ID << "saved;" << rows.size() << "channels hold it," << leaving.size()
                        << "changed";
  // Its end reaches StopWaiting through a queued connection, so even a quick write is handled by
  // the event loop and not in the middle of these lines.
  m_holder->scheduleTable()->saveLocalRecordSchedule(leaving, rows);
  // The page's middle in screen coordinates: a page of 1000 by 628 whose corner is at (100, 50)
  // gives (600, 364).
  const QPoint centre = mapToGlobal(QPoint(0, 0)) + QPoint(width() / 2, height() / 2);
  startWaitForDialg(centre.x(), centre.y());
}

void localrecordscheduleWidget::startWaitForDialg(int x, int y) {
  // The end of the save closes it.
  m_busy.show(this, QPoint(x, y));
}

void localrecordscheduleWidget::StopWaiting(int type, bool ok) {
  // Only a notification of type 0 ends the wait; others are ignored.
  if (type != 0) return;
  QVNotice::outcome(ok, coreText(ok ? kTextSaved : kTextNotSaved));
  m_busy.stop();
}

void localrecordscheduleWidget::userChanged() {
  // The filter runs again for the new user, and the tree is expanded again so that newly admitted
  // branches show open.
  m_proxyModel->update();
  m_plocalrecordTreeView->expandAll();
  // The tree service follows the new user's rights before the repaint, so the rows are drawn from
  // its updated state.
  if (QVLocalRecordTreeApi* tree = Model_ServiceLocator::service<QVLocalRecordTreeApi>()) tree->followRights();
  m_plocalrecordTreeView->viewport()->update();
}

void localrecordscheduleWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int columns = m_showModel->columnCount();
  // Also keeps the division below from dividing by zero.
  if (columns <= 0) return;
  m_pTableInfoShow->setColumnWidth(0, 40);
  // With a table 590 pixels wide and five columns this gives (590 - 30) / 5 = 112 for each column
  // after the first, which keeps 40. The last section stretches over what is left.
  const int width = (m_pTableInfoShow->width() - 30) / columns;
  for (int column = 1; column < columns; ++column) m_pTableInfoShow->setColumnWidth(column, width);
}
