/*
 * Drives a page on which the channel picked in a tree has its alarm linkage loaded, edited, stored
 * and copied. A click in the tree reads the channel's rows into a temporary QVLinkageForm and from
 * there into the controls. Saving goes the other way, from the controls through a fresh form into
 * the rows, after which m_channelAlarm is told to save and its StopWaitreq signal closes the busy
 * dialog. Both directions meet in m_curChannel, which is set only after a successful load and
 * which saving and copying check first. Copying stores the shown values as well before it hands
 * them to the ticked channels.
 */
#include "alarm/linkpage/Widget_AlarmConfig.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "alarm/linkpage/QVCopyAlarmConfig.h"
#include "alarm/linkpage/QVLinkageCopy.h"
#include "alarm/linkpage/QVLinkageTreeMarks.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVAppSettings.h"
#include "widgets/controls/QVSwitchControl.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/views/ItemWidths.h"

namespace {

Q_LOGGING_CATEGORY(lcLinkPage, "qv.alarm.linkpage")

constexpr int kLinkSaveFailedText = 721;
constexpr int kLinkCopyTitleText = 509;
constexpr int kLinkCopyText = 756;
constexpr int kLinkSaveText = 757;
constexpr int kLinkAllKindsText = 14;
// The switch rows' labels: capture, record, pop-up, sound.
QString linkSwitchLabel(int which) {
  // The default branch serves the sound switch, index 3, so every index gets a label.
  switch (which) {
    case 0: return coreText(505);
    case 1: return coreText(506);
    case 2: return coreText(507);
    default: return coreText(508);
  }
}
// The tabs' titles, in tab order.
QString linkTabTitle(int tab) {
  switch (tab) {
    case 0: return coreText(758);
    case 1: return coreText(759);
    case 2: return coreText(803);
    case 3: return coreText(760);
    default: return coreText(110);
  }
}
// The kind boxes' labels in bit order: perimeter intrusion, line crossing,
// stationary object, pedestrian, face, crossing statistics.
QString linkKindLabel(int bit) {
  switch (bit) {
    case 0: return coreText(1154);
    case 1: return coreText(1155);
    case 2: return coreText(1156);
    case 3: return coreText(1157);
    case 4: return coreText(1158);
    default: return coreText(1159);
  }
}
// Indexed by kind bit, so the order has to match linkKindLabel: entry 0 names the box whose tick
// is bit 0 of the stored value.
const char* const kLinkKindNames[] = {"PID", "LCD", "SOD", "PD", "FD", "CC"};
// Indexed by QVLinkageForm::Tab, as is kLinkTabNames; a tab added to the enumeration needs an
// entry in both and a title in linkTabTitle.
const char* const kLinkTabSuffix[] = {"Motion", "IO", "VideoLoss", "PIR", "INTMANAGE"};
const char* const kLinkSwitchPrefix[] = {"Capture", "Record", "Popup", "Sound"};
const char* const kLinkTabNames[] = {"tab", "tab_2", "tab_3", "tab_4", "tab_5"};

}  // namespace

// buildForm has to run first, because the other three use the widgets it creates without checking
// them for null.
Widget_AlarmConfig::Widget_AlarmConfig(QWidget* parent, DataBaseWrap* db)
    : QFrame(parent), m_channelAlarm(db, nullptr) {
  buildForm();
  Init();
  InitText();
  CreateConnect();
}

Widget_AlarmConfig::~Widget_AlarmConfig() = default;

// Adds a label and a switch for each action that hasSwitch allows on this tab and records them in
// m_switches and m_switchLabels. Entries of actions the tab lacks stay null, which is why the
// loops over these arrays test each pointer.
QWidget* Widget_AlarmConfig::switchRows(QWidget* tab, QVLinkageForm::Tab which) {
  auto* holder = new QWidget(tab);
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  // Counted apart from s so that a skipped action leaves no empty row: with only actions 0 and 2
  // present, action 2 lands in row 1.
  int row = 0;
  for (int s = 0; s < QVLinkageForm::SwitchCount; ++s) {
    const auto kind = QVLinkageForm::Switch(s);
    if (!QVLinkageForm::hasSwitch(which, kind)) continue;
    auto* label = new QLabel(holder);
    label->setMinimumSize(82, 23);
    auto* control = new QVSwitchControl(holder);
    // The first action on the first tab becomes CaptureSwitch_Motion, and its label
    // CaptureSwitch_Motion_label.
    control->setObjectName(QStringLiteral("%1Switch_%2")
                               .arg(QLatin1String(kLinkSwitchPrefix[s]), QLatin1String(kLinkTabSuffix[which])));
    label->setObjectName(control->objectName() + QStringLiteral("_label"));
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    ++row;
    m_switches[size_t(which)][size_t(s)] = control;
    m_switchLabels[size_t(which)][size_t(s)] = label;
  }
  return holder;
}

// Creates widgets and layouts without any visible text; InitText supplies the texts afterwards.
void Widget_AlarmConfig::buildForm() {
  setObjectName(QStringLiteral("Widget_AlarmConfig"));
  resize(970, 726);
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  m_pConfigTreeView = new QTreeView(this);
  m_pConfigTreeView->setFixedWidth(210);
  grid->addWidget(m_pConfigTreeView, 0, 0);

  auto* column = new QVBoxLayout();
  column->setObjectName(QStringLiteral("verticalLayout"));
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("tabAlarmWidget"));
  for (int t = 0; t < QVLinkageForm::TabCount; ++t) {
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName(QLatin1String(kLinkTabNames[t]));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(10, 10, 10, 10);
    // Only this tab gets the kind boxes, placed above its switches. m_allBox and the two kind
    // lists are therefore filled once.
    if (t == QVLinkageForm::Intelligent) {
      auto* kinds = new QWidget(tab);
      auto* kindGrid = new QGridLayout(kinds);
      kindGrid->setObjectName(QStringLiteral("gridLayout_4"));
      kindGrid->setContentsMargins(0, 0, 0, 0);
      kindGrid->setHorizontalSpacing(12);
      m_allLabel = new QLabel(kinds);
      m_allLabel->setObjectName(QStringLiteral("label_All"));
      m_allBox = new QCheckBox(kinds);
      m_allBox->setObjectName(QStringLiteral("checkBox_ALL"));
      kindGrid->addWidget(m_allLabel, 0, 0);
      kindGrid->addWidget(m_allBox, 0, 1);
      for (int k = 0; k < QVLinkageForm::kKindCount; ++k) {
        auto* label = new QLabel(kinds);
        label->setObjectName(QStringLiteral("label_%1").arg(QLatin1String(kLinkKindNames[k])));
        auto* box = new QCheckBox(kinds);
        // The kind goes into a property because Init later gives all these boxes the same object
        // name, after which the name no longer tells them apart.
        box->setProperty("kindName", QStringLiteral("checkBox_%1").arg(QLatin1String(kLinkKindNames[k])));
        // Row 0 holds the first three kinds after "All", row 1 the rest.
        const int r = k < 3 ? 0 : 1;
        // Each kind takes two columns, label and box, after the two used by "All". Kind 2 sits in
        // row 0, columns 6 and 7; kind 3 starts row 1 at columns 2 and 3.
        const int c = 2 + 2 * (k < 3 ? k : k - 3);
        if (k == 3) label->setMinimumWidth(140);
        kindGrid->addWidget(label, r, c);
        kindGrid->addWidget(box, r, c + 1);
        // Both lists grow in bit order, so position k in them is bit k of the kinds value.
        // Loading, saving and labelling rely on this.
        m_kindLabels << label;
        m_intelligentBoxes << box;
      }
      layout->addWidget(kinds, 0, Qt::AlignLeft);
    }
    layout->addWidget(switchRows(tab, QVLinkageForm::Tab(t)), 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Tabs are added in enumeration order, which makes the tab index equal to the
    // QVLinkageForm::Tab value that InitText uses to set the titles.
    m_tabs->addTab(tab, QString());
  }
  column->addWidget(m_tabs);

  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->addStretch(1);
  m_CopyConfig = new QPushButton(this);
  m_CopyConfig->setFixedHeight(30);
  m_SaveConfig = new QPushButton(this);
  m_SaveConfig->setFixedHeight(30);
  buttons->addWidget(m_CopyConfig);
  buttons->addWidget(m_SaveConfig);
  column->addLayout(buttons);
  grid->addLayout(column, 0, 1);
}

// Sets colours, connects the tree view to its filtered model and puts the kind boxes in their
// starting state. Without a settings object the light colours apply.
void Widget_AlarmConfig::Init() {
  const QVAppSettings* settings = QVAppSettings::instance();
  const bool dark = settings && settings->edition(QVEditionFlag::darkThemeEdition);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(palette);
  // A child widget paints the palette's Window colour as its background only with this set.
  setAutoFillBackground(true);

  m_pConfigTreeView->setObjectName(QStringLiteral("m_pTreeView"));
  m_pConfigTreeView->setFocusPolicy(Qt::NoFocus);
  m_pConfigTreeView->setIconSize(QSize(25, 25));
  // The view shows this proxy and not the group tree itself, so an index coming from the view must
  // be mapped to the source before the tree can resolve it.
  m_proxyModel = new qvTreeModelProxy(true, this);
  m_proxyModel->setRexType(qvTreeModelProxy::rexChannels);
  m_proxyModel->setSourceModel(Model_ServiceLocator::groupTree());
  m_proxyModel->setDynamicSortFilter(true);
  m_proxyModel->update();
  m_pConfigTreeView->setModel(m_proxyModel);
  m_pConfigTreeView->header()->hide();
  // A 40-character channel name is wider than the 210-pixel panel: names
  // keep to the panel, shortened in the middle, whole in their tool tip.
  qvItemWidths::keepNamesInPanel(*m_pConfigTreeView);
  m_pConfigTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Comes after setModel, since the expansion state belongs to the model the view holds at that
  // moment.
  m_pConfigTreeView->expandAll();

  // The third state shows that some but not all kinds are ticked. It also makes the user's clicks
  // pass through that state, which SelectAll evens out.
  m_allBox->setTristate(true);
  m_allBox->setCheckState(Qt::Unchecked);
  m_allBox->setObjectName(QStringLiteral("HeadercheckBox"));
  for (QCheckBox* box : qAsConst(m_intelligentBoxes)) {
    box->setChecked(false);
    box->setObjectName(QStringLiteral("HeadercheckBox"));
  }
}

void Widget_AlarmConfig::InitText() {
  const QString off = pngResUrl(QStringLiteral("common/switch_off"));
  const QString on = pngResUrl(QStringLiteral("common/switch_on"));
  for (int t = 0; t < QVLinkageForm::TabCount; ++t) {
    m_tabs->setTabText(t, linkTabTitle(t));
    for (int s = 0; s < QVLinkageForm::SwitchCount; ++s) {
      if (QVSwitchControl* control = m_switches[size_t(t)][size_t(s)]) control->setImage(off, on);
      if (QLabel* label = m_switchLabels[size_t(t)][size_t(s)]) label->setText(linkSwitchLabel(s));
    }
  }
  m_allLabel->setText(coreText(kLinkAllKindsText));
  for (int k = 0; k < m_kindLabels.size(); ++k) m_kindLabels[k]->setText(linkKindLabel(k));
  m_CopyConfig->setText(coreText(kLinkCopyText));
  m_SaveConfig->setText(coreText(kLinkSaveText));
  // Nothing can be edited, copied or saved until clickTreeItemRes has loaded a channel.
  m_tabs->setEnabled(false);
  m_CopyConfig->setEnabled(false);
  m_SaveConfig->setEnabled(false);
  m_CopyConfig->setObjectName(QStringLiteral("tablebtn"));
  m_SaveConfig->setObjectName(QStringLiteral("tablebtn"));
}

// The boxes are connected by clicked, which setChecked and setCheckState do not emit. Filling the
// page from a form therefore triggers neither SelectAll nor checkedSingle.
void Widget_AlarmConfig::CreateConnect() {
  connect(m_pConfigTreeView, &QTreeView::clicked, this, &Widget_AlarmConfig::clickTreeItemRes);
  connect(m_SaveConfig, &QPushButton::clicked, this, &Widget_AlarmConfig::SaveAlarmConfig);
  connect(&m_channelAlarm, &qvChannelAlarm::StopWaitreq, this, &Widget_AlarmConfig::stopWaitForDialg);
  connect(m_CopyConfig, &QPushButton::clicked, this, &Widget_AlarmConfig::CopyChannelConfig);
  // The group tree model of device management says so when devices went.
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  // The tree is known here only by its base class, so the signal is looked up at run time and
  // connected by name. The test avoids a failed connection when the model in use does not have it.
  if (tree && tree->metaObject()->indexOfSignal("UpdataConfig()") >= 0)
    connect(tree, SIGNAL(UpdataConfig()), this, SLOT(reloadCurrentRow()));
  connect(m_allBox, &QCheckBox::clicked, this, &Widget_AlarmConfig::SelectAll);
  for (QCheckBox* box : qAsConst(m_intelligentBoxes))
    connect(box, &QCheckBox::clicked, this, &Widget_AlarmConfig::checkedSingle);
}

qvChannelData* Widget_AlarmConfig::currentChannel() const { return m_curChannel.data(); }

// When the view has no current row the index is invalid, and clickTreeItemRes then unloads the
// page.
void Widget_AlarmConfig::reloadCurrentRow() { clickTreeItemRes(m_pConfigTreeView->currentIndex()); }

// Also run before a channel's values are filled in, so that a tab without a row shows its switches
// off instead of the former channel's values.
void Widget_AlarmConfig::InitSwitchStatus() {
  for (auto& tab : m_switches)
    for (QVSwitchControl* control : tab)
      if (control) control->setChecked(false, true);
  {
    const QSignalBlocker blocker(m_allBox);
    m_allBox->setCheckState(Qt::Unchecked);
  }
  for (QCheckBox* box : qAsConst(m_intelligentBoxes)) box->setChecked(false);
}

void Widget_AlarmConfig::unloadChannel() {
  m_tabs->setEnabled(false);
  m_CopyConfig->setEnabled(false);
  m_SaveConfig->setEnabled(false);
  // With no channel set, SaveCurConfig returns false and CopyChannelConfig returns at once.
  m_curChannel = nullptr;
  InitSwitchStatus();
}

// Loads the clicked channel into the page, or unloads the page when the row is no channel or has
// no linkage. The form is loaded before m_curChannel changes, so a failed load never leaves a new
// channel beside old values.
void Widget_AlarmConfig::clickTreeItemRes(const QModelIndex& index) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  qvItemData* node = tree && index.isValid() ? tree->objectPointFromIndex(m_proxyModel->mapToSource(index)) : nullptr;
  auto* channel = qobject_cast<qvChannelData*>(node);
  if (!channel || channel->getTreeItemType() != qvItemData::ChannelItem) {
    unloadChannel();
    return;
  }
  QVLinkageForm form;
  if (!form.load(channel->m_ID)) {
    // No linkage rows: nothing to show or edit (never the former channel's).
    qCWarning(lcLinkPage) << "channel" << channel->m_ID << "has no linkage rows";
    unloadChannel();
    return;
  }
  m_curChannel = channel;
  const QVLinkageTarget caps = QVLinkageTreeMarks::targetOf(*channel);
  InitSwitchStatus();
  for (int t = 0; t < QVLinkageForm::TabCount; ++t) {
    const auto tab = QVLinkageForm::Tab(t);
    // Only the Io and Pir tabs depend on what the channel supports. Without alarm inputs the Io
    // switches are disabled, yet they still show the stored values.
    const bool editable = tab == QVLinkageForm::Io ? caps.alarmInputs : tab == QVLinkageForm::Pir ? caps.pir : true;
    for (int s = 0; s < QVLinkageForm::SwitchCount; ++s) {
      QVSwitchControl* control = m_switches[size_t(t)][size_t(s)];
      if (!control) continue;
      control->setEnabled(editable);
      if (form.present(tab)) control->setChecked(form.value(tab, QVLinkageForm::Switch(s)), true);
    }
  }
  if (form.present(QVLinkageForm::Intelligent)) {
    // Bit k ticks box k: a value of 5, binary 101, ticks kinds 0 and 2.
    for (int k = 0; k < m_intelligentBoxes.size(); ++k)
      m_intelligentBoxes[k]->setChecked((form.intelligentBits() >> k) & 1);
    // Ticking the boxes from code emits no clicked, so the "All" box has to be brought in step by
    // hand.
    checkedSingle();
  }
  m_CopyConfig->setEnabled(true);
  m_SaveConfig->setEnabled(true);
  m_tabs->setEnabled(true);
}

// Derives the "All" box from the kind boxes: none ticked gives unchecked, all ticked gives
// checked, anything between gives partially checked.
void Widget_AlarmConfig::checkedSingle() {
  int ticked = 0;
  for (QCheckBox* box : qAsConst(m_intelligentBoxes)) ticked += box->isChecked() ? 1 : 0;
  const QSignalBlocker blocker(m_allBox);
  m_allBox->setCheckState(ticked == 0 ? Qt::Unchecked
                                      : ticked == m_intelligentBoxes.size() ? Qt::Checked : Qt::PartiallyChecked);
}

// Runs after the click has already moved the box to its next state. From unchecked a tristate box
// goes to partially checked, which is raised to checked here so that one click ticks every kind.
// From checked it goes to unchecked and clears them all.
void Widget_AlarmConfig::SelectAll() {
  if (m_allBox->checkState() == Qt::PartiallyChecked) {
    const QSignalBlocker blocker(m_allBox);
    m_allBox->setCheckState(Qt::Checked);
  }
  const bool all = m_allBox->checkState() == Qt::Checked;
  for (QCheckBox* box : qAsConst(m_intelligentBoxes)) box->setChecked(all);
}

// Reads disabled switches too, so the values shown on a tab the channel does not support are
// handed to the form like the others.
bool Widget_AlarmConfig::SaveCurConfig() {
  if (!m_curChannel) return false;
  QVLinkageForm form;
  for (int t = 0; t < QVLinkageForm::TabCount; ++t)
    for (int s = 0; s < QVLinkageForm::SwitchCount; ++s)
      if (QVSwitchControl* control = m_switches[size_t(t)][size_t(s)])
        form.setValue(QVLinkageForm::Tab(t), QVLinkageForm::Switch(s), control->isChecked());
  qint32 bits = 0;
  // The "All" box can stand for the kind boxes because both click handlers and the loading keep
  // them in step. Otherwise the value is built bit by bit: kinds 1 and 3 give 2 + 8 = 10.
  if (m_allBox->checkState() == Qt::Checked) {
    bits = QVChannelAlarmConfig::kAllIntelligentKinds;
  } else {
    for (int k = 0; k < m_intelligentBoxes.size(); ++k)
      if (m_intelligentBoxes[k]->isChecked()) bits |= 1 << k;
  }
  form.setIntelligentBits(bits);
  return form.store(m_curChannel->m_ID);
}

// The rows take the values first and the save follows. If storing fails, only the notice appears,
// with no busy dialog and no write.
void Widget_AlarmConfig::SaveAlarmConfig() {
  if (!SaveCurConfig()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kLinkSaveFailedText));
    return;
  }
  // The dialog first: without a database the end comes at once.
  startWaitAtCentre();
  m_channelAlarm.saveAlarmConfig();
}

void Widget_AlarmConfig::CopyChannelConfig() {
  if (!m_curChannel) return;
  auto* body = new QVCopyAlarmConfig();
  Dialog_Base frame(body, coreText(kLinkCopyTitleText), nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  // The channel is tested again because exec runs its own event loop, during which the channel can
  // be deleted or unloaded and the guarded pointer become null.
  if (frame.exec() != ResultAccepted || !m_curChannel) return;  // the ticks stay for the next time
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (!tree) return;
  // Collected before the ticks are cleared below; the copy and the test for an empty list work on
  // this list, not on the tree.
  const QList<QVLinkageTarget> targets = QVLinkageTreeMarks::tickedChannels(*tree);
  if (!targets.isEmpty()) {
    // What the page shows is what is copied: the shown values go into the
    // channel's rows first, and the save writes them with the copies.
    SaveCurConfig();
    QVLinkageCopy::copy(m_curChannel->m_ID, targets);
  }
  QVLinkageTreeMarks::clear(*tree);
  // Accepting the dialog with nothing ticked ends here, without a save or a busy dialog.
  if (targets.isEmpty()) return;
  startWaitAtCentre();
  m_channelAlarm.saveAlarmConfig();
}

// The centre is in screen coordinates: a page of 970 by 726 whose corner is at (100, 50) gives
// (585, 413).
void Widget_AlarmConfig::startWaitAtCentre() {
  const QPoint centre = mapToGlobal(QPoint(0, 0)) + QPoint(width() / 2, height() / 2);
  startWaitForDialg(centre.x(), centre.y());
}

void Widget_AlarmConfig::startWaitForDialg(int x, int y) {
  // The end of the write closes it.
  m_busy.show(this, QPoint(x, y));
}

void Widget_AlarmConfig::stopWaitForDialg() { m_busy.stop(); }
