/*
 * Shows one account for adding or editing and stores it through the accounts model. The base
 * rights live in check boxes, while the channel rights live in m_rights, one record per channel.
 * The tree shows one right at a time, so its marks are copied into the records before another
 * right is shown and before storing. Input is checked into a separate copy, m_edited, and the
 * dialog reports success only when the model has accepted it.
 */
#include "user/admin/Widget_Account_Add.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeModelProxy.h"
#include "user/admin/AdminFormParts.h"
#include "user/admin/QVChannelRightDelega.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/admin/Widget_CipherStrength.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/controls/QVXPComboBox.h"
#include "widgets/views/QvTreeView.h"

namespace {

constexpr int kWriteFailedText = 171;

// Falls back to a default object when no tree service is registered, so m_treeMarks is never null.
QVChannelRightTreeApi& treeMarks() {
  static QVChannelRightTreeApi none;
  QVChannelRightTreeApi* marks = Model_ServiceLocator::service<QVChannelRightTreeApi>();
  return marks ? *marks : none;
}

QLineEdit* makeField(QWidget* parent, const char* name, bool password) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setMinimumSize(180, 30);
  if (password) field->setEchoMode(QLineEdit::Password);
  return field;
}

QCheckBox* makeBox(QWidget* parent, const char* name, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

// A null user means a new account, which the dialog owns through m_newAccount; a given user stays
// the caller's.
Widget_Account_Add::Widget_Account_Add(bool isAdd, QVUser* user, int row, QWidget* parent)
    : Widget_DialogBase(parent), m_isAdd(isAdd), m_row(row), m_account(user), m_treeMarks(&treeMarks()) {
  if (!m_account) {
    m_newAccount = std::make_unique<QVUser>();
    m_newAccount->Type = 1;
    m_account = m_newAccount.get();
  }
  // The order matters: Init needs the widgets, and the signals are connected last so that filling
  // the form runs none of the slots. Otherwise selecting the first right in Init would copy tree
  // marks into m_rights before the stored rights are loaded.
  buildForm();
  Init();
  CreatConnection();
}

Widget_Account_Add::~Widget_Account_Add() {
  // The writes are done (and waited for) before the dialog closes.
  qDeleteAll(m_rights);
  // The delegate has no parent and a Qt view does not own its delegate, so it is deleted here.
  delete m_delegate;
}

void Widget_Account_Add::buildForm() {
  setObjectName(QStringLiteral("Widget_Account_Add"));
  resize(560, 600);
  setMinimumWidth(560);
  auto* page = new QVBoxLayout(this);

  auto* grid = new QGridLayout;
  m_pComRole = new QVXPComboBox(this);
  m_pComRole->setObjectName(QStringLiteral("m_pComRole"));
  m_pComRole->setMinimumSize(180, 30);
  m_pComRole->setFrame(false);
  m_pEdtUserName = makeField(this, "m_pEdtUserName", false);
  m_pEdtUserName->setMaxLength(32);
  m_pLabCurPwd = qvAdminForm::label(this, "m_pLabCurPwd", coreText(910));
  m_pEdtCurPwd = makeField(this, "m_pEdtCurPwd", true);
  m_pEdtCurPwd->setMaxLength(qvAccountTableModel::kMaxPasswordLength);
  // Adding asks for a password, while editing asks for a new one beside the current one.
  m_pLabNewPwd = qvAdminForm::label(this, "m_pLabNewPwd", m_isAdd ? coreText(177) : coreText(911));
  m_pEdtNewPwd = makeField(this, "m_pEdtNewPwd", true);
  m_pEdtNewPwd->setMaxLength(32767);
  m_pWidgetCipherStrength = new Widget_CipherStrength(this);
  m_pWidgetCipherStrength->setObjectName(QStringLiteral("m_pWidgetCipherStrength"));
  m_pEdtConfirm = makeField(this, "m_pEdtConfirm", true);
  m_pEdtConfirm->setMaxLength(qvAccountTableModel::kMaxPasswordLength);
  m_pLabTips = new QLabel(this);
  m_pLabTips->setObjectName(QStringLiteral("LabelRedTip"));
  grid->addWidget(qvAdminForm::label(this, "m_pLabRole", coreText(908)), 0, 0);
  grid->addWidget(m_pComRole, 0, 1);
  grid->addWidget(qvAdminForm::label(this, "m_pLabUsername", coreText(909)), 1, 0);
  grid->addWidget(m_pEdtUserName, 1, 1);
  grid->addWidget(m_pLabCurPwd, 2, 0);
  grid->addWidget(m_pEdtCurPwd, 2, 1);
  grid->addWidget(m_pLabNewPwd, 3, 0);
  grid->addWidget(m_pEdtNewPwd, 3, 1);
  grid->addWidget(m_pWidgetCipherStrength, 4, 1);
  grid->addWidget(qvAdminForm::label(this, "m_pLabConfirm", coreText(912)), 5, 0);
  grid->addWidget(m_pEdtConfirm, 5, 1);
  grid->addWidget(m_pLabTips, 6, 0, 1, 2);
  auto* fields = new QHBoxLayout;
  fields->addStretch(1);
  fields->addLayout(grid);
  fields->addStretch(1);
  page->addLayout(fields);
  page->addSpacing(20);

  page->addWidget(qvAdminForm::label(this, "m_pLabBaseRights", coreText(913)));
  m_pChkAll = makeBox(this, "m_pChkAll", coreText(795));
  auto* allRow = new QHBoxLayout;
  allRow->addWidget(m_pChkAll);
  allRow->addStretch(1);
  page->addLayout(allRow);
  m_pChkLogOP = makeBox(this, "m_pChkLogOP", coreText(915));
  m_pChkFaceOP = makeBox(this, "m_pChkFaceOP", coreText(1228));
  m_pChkAlarmConfig = makeBox(this, "m_pChkAlarmConfig", coreText(917));
  m_pChkEmapOP = makeBox(this, "m_pChkEmapOP", coreText(918));
  m_pChkRecordOP = makeBox(this, "m_pChkRecordOP", coreText(916));
  auto* boxes = new QGridLayout;
  boxes->setContentsMargins(-1, -1, -1, 6);
  boxes->addWidget(m_pChkLogOP, 0, 0);
  boxes->addWidget(m_pChkFaceOP, 0, 2);
  boxes->addWidget(m_pChkAlarmConfig, 0, 4);
  boxes->addWidget(m_pChkEmapOP, 1, 0);
  boxes->addWidget(m_pChkRecordOP, 1, 2);
  page->addLayout(boxes);

  m_pListRights = new QListWidget(this);
  m_pListRights->setObjectName(QStringLiteral("m_pListRights"));
  m_pTreeGroup = new QvTreeView(this);
  m_pTreeGroup->setObjectName(QStringLiteral("m_pTreeGroup"));
  m_pTreeGroup->header()->setDefaultSectionSize(20);
  auto* rightsColumn = new QVBoxLayout;
  rightsColumn->addWidget(qvAdminForm::label(this, "m_pLabChannelRights", coreText(920)));
  rightsColumn->addWidget(m_pListRights);
  auto* treeColumn = new QVBoxLayout;
  treeColumn->addWidget(qvAdminForm::label(this, "m_pLabChannel", coreText(921)));
  treeColumn->addWidget(m_pTreeGroup);
  auto* lists = new QHBoxLayout;
  lists->setSpacing(0);
  lists->addLayout(rightsColumn);
  lists->addLayout(treeColumn, 1);
  page->addLayout(lists, 1);

  m_pBtnDefault = qvAdminForm::button(this, coreText(922), 100);
  m_pBtnOk = qvAdminForm::button(this, coreText(754), 100);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(9);
  buttons->addStretch(1);
  buttons->addWidget(m_pBtnDefault);
  buttons->addWidget(m_pBtnOk);
  page->addLayout(buttons);
}

void Widget_Account_Add::Init() {
  m_pComRole->clear();
  // The role follows from the account and cannot be chosen; the list gets just the one matching
  // entry.
  m_pComRole->setEnabled(false);
  const QVUser* current = Model_ServiceLocator::getCurUser();
  if (m_isAdd) {
    m_pComRole->addItem(coreText(923));
    m_pEdtCurPwd->hide();
    m_pLabCurPwd->hide();
    m_treeMarks->setItemDisable(false);
    m_pChkRecordOP->setChecked(true);
    setBaseBoxes(true);
  } else {
    m_pChkLogOP->setChecked(m_account->LogOP);
    m_pChkEmapOP->setChecked(m_account->EmapOP);
    m_pChkAlarmConfig->setChecked(m_account->AlarmConfig);
    m_pChkFaceOP->setChecked(m_account->DeviceOP);
    m_pChkRecordOP->setChecked(m_account->LocalRecScheOP);
    // The boxes were set by code, which emits no clicked signal, so the check-all box has to be
    // brought in line here.
    applySelectAllRule();
    m_pEdtUserName->setText(m_account->Name);
    // The stored password is a hash and is never shown: the fields start
    // empty and, left empty, keep it.
    if (m_account->Type == 0) {
      m_pComRole->addItem(coreText(924));
      m_pEdtUserName->setEnabled(false);
    } else {
      m_pComRole->addItem(coreText(923));
      // The current password is asked for the administrator's account and for the user's own.
      // inputError relies on this field being hidden to skip that check.
      if (!current || current->Name != m_account->Name) {
        m_pEdtCurPwd->hide();
        m_pLabCurPwd->hide();
      }
    }
    m_ownAccount = current && current->ID == m_account->ID;
    // The marks object is shared beyond this dialog, so the read-only state outlasts it until
    // someone resets it, as AccountCheckBoxTableView::modifyRow does.
    m_treeMarks->setItemDisable(m_ownAccount);
    if (m_ownAccount) {
      for (QCheckBox* box : {m_pChkAll, m_pChkLogOP, m_pChkFaceOP, m_pChkAlarmConfig, m_pChkEmapOP, m_pChkRecordOP})
        box->setEnabled(false);
      m_pBtnDefault->setEnabled(false);
    }
  }
  // The eight rights in their fixed order.
  m_pListRights->addItems({coreText(925), coreText(926), coreText(30), coreText(207), coreText(927), coreText(928),
                           coreText(1126), coreText(930)});
  // The row number serves as the index of the right in the records, so the order of the texts
  // above must not change. No slot is connected yet, so m_curRight must already stand for this
  // first row.
  m_pListRights->setCurrentRow(0);

  m_pTreeGroup->setFocusPolicy(Qt::NoFocus);
  m_pTreeGroup->setIconSize(QSize(16, 16));
  m_pTreeGroup->setChannelDragEnabled(false);
  // The dialog filters the shared group tree through its own proxy, which leaves other views of
  // the tree unfiltered.
  m_proxy = new qvTreeModelProxy(true, this);
  m_proxy->setRexType(qvTreeModelProxy::rexChannels);
  m_proxy->setDynamicSortFilter(true);
  m_proxy->setSourceModel(Model_ServiceLocator::groupTree());
  m_pTreeGroup->setModel(m_proxy);
  m_pTreeGroup->setProxyModel(m_proxy);
  // Expanding works on the rows present, so the model has to be set before.
  m_pTreeGroup->expandAll();
  m_delegate = new QVChannelRightDelega();
  m_pTreeGroup->setItemDelegate(m_delegate);
  // One toggle can change the marks of the rows above it, so the whole visible tree is repainted,
  // not just the clicked row.
  connect(m_delegate, &QVChannelRightDelega::UpdataRightTree, m_pTreeGroup->viewport(),
          QOverload<>::of(&QWidget::update));

  if (!m_isAdd) {
    qvAccountTableModel* accounts = Model_ServiceLocator::service<qvAccountTableModel>();
    // The records returned here belong to the dialog from now on, and the destructor deletes them.
    m_rights = QVChannelRightTable(nullptr, accounts ? accounts->database() : nullptr).getChannelRights(m_account);
  }
  SetChannelRights();
  // The box is hidden but still carries LocalRecScheOP from the account to checkInput, so it must
  // keep being set along with the others.
  m_pChkRecordOP->hide();
}

void Widget_Account_Add::CreatConnection() {
  // clicked is emitted only for user actions, unlike toggled, so setBaseBoxes and
  // applySelectAllRule can set boxes without calling these slots again.
  for (QCheckBox* box : {m_pChkAlarmConfig, m_pChkFaceOP, m_pChkEmapOP, m_pChkLogOP, m_pChkRecordOP})
    connect(box, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkRight);
  connect(m_pChkAll, &QCheckBox::clicked, this, &Widget_Account_Add::OnChkAllClicked);
  connect(m_pEdtNewPwd, &QLineEdit::textChanged, m_pWidgetCipherStrength,
          &Widget_CipherStrength::onPasswordEditTextChange);
  for (QLineEdit* field : {m_pEdtUserName, m_pEdtCurPwd, m_pEdtNewPwd, m_pEdtConfirm})
    connect(field, &QLineEdit::textChanged, this, &Widget_Account_Add::OnInputEdited);
  connect(m_pBtnOk, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnOk);
  connect(m_pBtnDefault, &QPushButton::clicked, this, &Widget_Account_Add::OnBtnDefault);
  connect(m_pComRole, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Widget_Account_Add::OnRoleComChanged);
  connect(m_pListRights, &QListWidget::currentItemChanged, this, &Widget_Account_Add::OnListItemChanged);
}

void Widget_Account_Add::setBaseBoxes(bool on) {
  for (QCheckBox* box : {m_pChkLogOP, m_pChkFaceOP, m_pChkAlarmConfig, m_pChkEmapOP, m_pChkRecordOP})
    box->setChecked(on);
  // Set directly because setting the single boxes by code does not run applySelectAllRule.
  m_pChkAll->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void Widget_Account_Add::applySelectAllRule() {
  // Only the four visible boxes count: two checked give a partial mark, four a full one. Setting
  // the partial state also makes Qt treat the box as tristate from then on, which OnChkAllClicked
  // has to allow for.
  int checked = 0;
  for (QCheckBox* box : {m_pChkLogOP, m_pChkFaceOP, m_pChkAlarmConfig, m_pChkEmapOP})
    if (box->isChecked()) ++checked;
  m_pChkAll->setCheckState(checked == 0 ? Qt::Unchecked : checked == 4 ? Qt::Checked : Qt::PartiallyChecked);
}

void Widget_Account_Add::OnChkRight(bool) { applySelectAllRule(); }

void Widget_Account_Add::OnChkAllClicked(bool) {
  // A click on an unchecked box passes through "partially" in Qt's cycle:
  // anything but unchecked means all.
  setBaseBoxes(m_pChkAll->checkState() != Qt::Unchecked);
}

void Widget_Account_Add::OnRoleComChanged() {}

// Finds the channel's record or creates one for this account. A new record goes into m_rights,
// which keeps it until the dialog ends.
QVChannelRight* Widget_Account_Add::recordFor(quint64 channelId) {
  QVChannelRight* record = m_rights.value(channelId);
  if (!record) {
    record = new QVChannelRight();
    record->UserID = m_account->ID;
    record->GroupChannelID = static_cast<qint64>(channelId);
    m_rights.insert(channelId, record);
  }
  return record;
}

void Widget_Account_Add::SetChannelRights() {
  const QList<quint64> channels = m_treeMarks->channelIds();
  // True for a new account as well as for a stored one without rows.
  if (m_rights.isEmpty()) {
    // An account without rows starts with every right on every channel.
    m_treeMarks->allChannelCheck();
    for (quint64 id : channels) recordFor(id)->initDefaultRight(m_account->ID, static_cast<qint64>(id));
  } else {
    // A channel without a row has no right: it shows unchecked, not
    // whatever mark the shared tree had.
    for (quint64 id : channels) {
      // value() inserts nothing, so merely showing a right creates no records.
      const QVChannelRight* record = m_rights.value(id);
      m_treeMarks->setChannelMark(id, record && record->right(m_curRight) ? Qt::Checked : Qt::Unchecked);
    }
  }
  // The marks were changed past the view, so it has to be told to repaint.
  m_pTreeGroup->viewport()->update();
}

// Stores the tree's marks as the right m_curRight, so it must run while the tree still shows that
// right. Only a full check grants it; a partial mark counts as not granted. Channels without a
// record get one.
void Widget_Account_Add::CheckChannelRights() {
  for (quint64 id : m_treeMarks->channelIds())
    recordFor(id)->setRight(m_curRight, m_treeMarks->channelMark(id) == Qt::Checked);
}

void Widget_Account_Add::OnListItemChanged(QListWidgetItem* cur, QListWidgetItem*) {
  if (!cur) return;
  // Save, switch, show: going from row 0 to row 2 stores the marks as right 0 and then displays
  // right 2. Switching first would store the marks of right 0 under right 2.
  CheckChannelRights();
  m_curRight = m_pListRights->row(cur);
  SetChannelRights();
}

void Widget_Account_Add::OnBtnDefault() {
  setBaseBoxes(true);
  // Creates the missing records first, so that the loop below also resets channels that had none.
  // Nothing is stored until the OK button is pressed.
  for (quint64 id : m_treeMarks->channelIds()) recordFor(id);
  for (QVChannelRight* record : qAsConst(m_rights))
    record->initDefaultRight(record->UserID, record->GroupChannelID);
  m_treeMarks->allChannelCheck();
  m_pTreeGroup->viewport()->update();
}

// Returns the text of the first problem found, or an empty string. With verifyCurrent false the
// password is not verified again; the last outcome in m_curPwdRefused is used, so typing does not
// trigger a verification for each key.
QString Widget_Account_Add::inputError(bool verifyCurrent) {
  qvAccountTableModel* accounts = Model_ServiceLocator::service<qvAccountTableModel>();
  const QString name = m_pEdtUserName->text();
  const QString newPassword = m_pEdtNewPwd->text();
  const QString confirm = m_pEdtConfirm->text();
  if (m_isAdd && accounts && accounts->checkuser(name)) return coreText(931);
  if (name.isEmpty()) return coreText(932);
  // isHidden reports only an explicit hide(), whereas isVisible would also be false while the
  // dialog itself is not shown.
  if (!m_pEdtCurPwd->isHidden()) {
    if (verifyCurrent) m_curPwdRefused = !m_account->checkPassword(m_pEdtCurPwd->text());
    if (m_curPwdRefused) return coreText(933);
  }
  // Edit mode: both fields empty keep the stored password.
  const bool keepPassword = !m_isAdd && newPassword.isEmpty() && confirm.isEmpty();
  // When editing, a new password with an empty confirmation is refused, not taken as keeping the
  // old one.
  if (!keepPassword && (newPassword.isEmpty() || confirm.isEmpty() || newPassword != confirm))
    return coreText(934);
  return QString();
}

void Widget_Account_Add::OnInputEdited() {
  // A refusal stands until the current password itself is edited; changes in the other fields do
  // not lift it.
  if (sender() == m_pEdtCurPwd) m_curPwdRefused = false;
  // Typing shows no errors until a first attempt has failed; after that the tip follows the input
  // and disappears once nothing is wrong.
  if (m_pLabTips->text().isEmpty()) return;
  m_pLabTips->setText(inputError(false));
}

bool Widget_Account_Add::checkInput() {
  const QString error = inputError(true);
  if (!error.isEmpty()) {
    m_pLabTips->setText(error);
    return false;
  }
  const QString name = m_pEdtUserName->text();
  const QString newPassword = m_pEdtNewPwd->text();
  // Must stay the same rule as in inputError, or fields accepted there as "keep" would set an
  // empty password here.
  const bool keepPassword = !m_isAdd && newPassword.isEmpty() && m_pEdtConfirm->text().isEmpty();

  // The edits go into a copy, so m_account, which the caller may be showing, stays unchanged if
  // storing fails.
  m_edited = std::make_unique<QVUser>(*m_account);
  m_edited->Name = name;
  if (!keepPassword) m_edited->setPlainPassword(newPassword);
  // DeviceOP is tied to m_pChkFaceOP in both directions; Init reads it the same way.
  m_edited->DeviceOP = m_pChkFaceOP->isChecked();
  m_edited->LogOP = m_pChkLogOP->isChecked();
  m_edited->EmapOP = m_pChkEmapOP->isChecked();
  m_edited->LocalRecScheOP = m_pChkRecordOP->isChecked();
  m_edited->AlarmConfig = m_pChkAlarmConfig->isChecked();
  m_pLabTips->clear();
  return true;
}

void Widget_Account_Add::OnBtnOk() {
  if (!checkInput()) return;
  qvAccountTableModel* accounts = Model_ServiceLocator::service<qvAccountTableModel>();
  if (!accounts) return;
  // The marks of the right on display are not in m_rights yet, since they are otherwise copied
  // only when another right is selected.
  CheckChannelRights();
  // The own account's rights cannot be changed here: they are not written.
  const QVChannelRights rights = m_ownAccount ? QVChannelRights() : m_rights;
  bool stored = false;
  if (m_isAdd) {
    // The model keeps the new object when addUser succeeds; after a refusal it is still ours and
    // is deleted.
    auto* added = new QVUser(*m_edited);
    stored = accounts->addUser(added, rights);
    if (!stored) delete added;
  } else {
    // Here the model gets a pointer to the copy, which the dialog goes on owning.
    stored = accounts->ModifyUserInfo(m_row, m_edited.get(), rights);
  }
  if (!stored) {
    // A name taken since the check, or the database refused the write.
    const bool nameTaken = m_isAdd && accounts->checkuser(m_edited->Name);
    m_pLabTips->setText(nameTaken ? coreText(931) : coreText(kWriteFailedText));
    // The dialog stays open with the input intact, so the user can correct it and try again.
    return;
  }
  // The caller compares the dialog's result with this value to tell a stored account from a closed
  // dialog.
  emit doneRequest(ResultConfirmed, nullptr);
}
