/*
 * Runs the login dialog: a left frame switches a stacked widget between the account page and the
 * device page, and doneRequest reports the outcome. Choosing or typing a name loads that account
 * into m_curUser, and fillAccountPassword then shows either an empty password field or
 * placeholders for a remembered password. m_pwdFilled and m_pwdEdited record which of the two the
 * field holds, and AccountloginResponse picks the login call by them. The constructor's order
 * matters: widgets are built, given texts and eye actions, then connected, and filled last so that
 * the selections reach the slots.
 */
#include "user/login/Widget_UserLogin.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "settings/QVSettingsStore.h"
#include "user/accounts/UserLog.h"
#include "user/accounts/qvAccountTableModel.h"
#include "user/admin/Widget_ResetPwd.h"
#include "user/history/QVDevForCMSLogin.h"
#include "user/history/QVDevForCMSLogins.h"
#include "user/login/QVUserForCMSLoginTable.h"
#include "user/login/widget_ChangePwd.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/QVComboBox.h"
#include "widgets/controls/QVComboBoxItem.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

// The character the password field shows for each character of a
// remembered password (echo mode password shows them as dots anyway).
constexpr QChar kPlaceholder = QLatin1Char('*');
// fillAccountPassword and OnAccountPwdEdit must fall back to the same length, because the second
// tells typing from deleting by comparing the text with the number of placeholders filled in.
constexpr int kPlaceholderLength = 8;  // when the stored length is unknown

QIcon picture(const char* name) { return QIcon(pngResUrl(QString::fromLatin1(name))); }

QLineEdit* lineEdit(QWidget* parent, const char* name, int height) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMinimumSize(280, height);
  return edit;
}

QVComboBox* comboBox(QWidget* parent, const char* name, int height) {
  auto* box = new QVComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setMinimumSize(280, height);
  box->setDuplicatesEnabled(true);
  return box;
}

QPushButton* pushButton(QWidget* parent, const char* name, QSize size) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setMinimumSize(size);
  return button;
}

}  // namespace

Widget_UserLogin::Widget_UserLogin(QWidget* parent, bool switchUser, DataBaseWrap* db)
    : Widget_DialogBase(parent),
      m_db(db),
      m_switch(switchUser),
      m_progressTimer(new QTimer(this)),
      m_loginTimer(new QTimer(this)) {
  // A private copy: setCurrentAccount frees and replaces m_curUser as names change, which must not
  // touch the object the service holds.
  if (const QVUser* current = Model_ServiceLocator::getCurUser()) m_curUser = std::make_unique<QVUser>(*current);
  m_names = QVUserForCMSLoginTable(nullptr, m_db).getUsers();
  m_history = Model_ServiceLocator::service<QVDevForCMSLogins>();
  // Without the shared history the dialog reads one of its own, freed through m_ownHistory;
  // m_history is a plain pointer and is not deleted.
  if (!m_history) {
    m_ownHistory = std::make_unique<QVDevForCMSLogins>(nullptr, m_db);
    m_history = m_ownHistory.get();
  }
  m_progressTimer->setInterval(kProgressMs);
  m_loginTimer->setInterval(kLoginTimeoutMs);
  // Fires once per start; loginResponse takes an active timer as the sign that a device login is
  // still waiting.
  m_loginTimer->setSingleShot(true);
  buildForm();
  setTexts();
  connectSignals();
  fillRemembered();
}

Widget_UserLogin::~Widget_UserLogin() {
  // Asks the worker, if one exists, to drop its entry for this dialog, whose address is about to
  // become invalid.
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
}

// ---- The form ----------------------------------------------------------------------------

void Widget_UserLogin::buildForm() {
  setObjectName(QStringLiteral("Widget_UserLogin"));
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  // Together with the maximum below, this fixes the height at 480 while the width may grow beyond
  // 720.
  setMinimumSize(720, 480);
  setMaximumHeight(480);

  m_loginFrame = new QFrame(this);
  m_loginFrame->setObjectName(QStringLiteral("LoginFrame"));
  m_loginFrame->setMinimumWidth(240);
  m_pLabWhiteLogo = new QLabel(m_loginFrame);
  m_pLabWhiteLogo->setObjectName(QStringLiteral("m_pLabWhiteLogo"));
  m_pLabWhiteLogo->setFixedSize(240, 128);
  m_pLabWhiteLogo->setPixmap(QPixmap(pngResUrl(QStringLiteral("login/Logo"))));
  m_LBtnAcountLogin = pushButton(m_loginFrame, "m_LBtnAcountLogin", QSize(172, 40));
  m_LBtnDeviceLogin = pushButton(m_loginFrame, "m_LBtnDeviceLogin", QSize(172, 40));
  m_productLabel = new QLabel(m_loginFrame);
  m_productLabel->setObjectName(QStringLiteral("label"));
  m_productLabel->setAlignment(Qt::AlignCenter);
  m_productLabel->setStyleSheet(QStringLiteral("font:bold 12px;\ncolor:white;"));
  auto* modes = new QVBoxLayout();
  modes->setSpacing(24);
  // 34 + 172 + 34 = 240: at their minimum width the buttons just fill the frame under the 240 wide
  // logo.
  modes->setContentsMargins(34, 0, 34, 0);
  modes->addWidget(m_LBtnAcountLogin);
  modes->addWidget(m_LBtnDeviceLogin);
  auto* frameColumn = new QVBoxLayout(m_loginFrame);
  frameColumn->setContentsMargins(0, 0, 0, 0);
  frameColumn->addWidget(m_pLabWhiteLogo);
  frameColumn->addStretch();
  frameColumn->addLayout(modes);
  frameColumn->addStretch();
  frameColumn->addWidget(m_productLabel);

  m_pBtnClose = new SSToolButton(this);
  m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
  m_pBtnClose->setFixedSize(40, 40);
  m_pBtnClose->setIconSize(QSize(40, 40));
  m_pBtnClose->setBorderImage(pngResUrl(QStringLiteral("login/Close")), 3, 40, 6, 0);

  // The order of the addWidget calls fixes the page numbers used throughout: 0 is the account
  // page, 1 the device page, 2 the password change. A page inserted earlier would break setTexts,
  // loginResponse and the mode buttons.
  m_stack = new QStackedWidget(this);
  m_stack->setObjectName(QStringLiteral("loginStackedWidget"));
  m_stack->addWidget(buildAccountPage());
  m_stack->addWidget(buildDevicePage());
  m_changePwd = new widget_ChangePwd(m_stack);
  m_changePwd->setObjectName(QStringLiteral("page"));
  m_stack->addWidget(m_changePwd);

  auto* closeRow = new QHBoxLayout();
  closeRow->addStretch();
  closeRow->addWidget(m_pBtnClose);
  auto* right = new QVBoxLayout();
  right->setContentsMargins(0, 0, 0, 0);
  right->addLayout(closeRow);
  right->addWidget(m_stack, 1);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(m_loginFrame);
  outer->addLayout(right, 1);
}

QWidget* Widget_UserLogin::buildAccountPage() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("page_3"));
  m_LabAccountLogin = new QLabel(page);
  m_LabAccountLogin->setFont(QFont(QStringLiteral("Arial"), 12));
  m_EdtAccountName = comboBox(page, "m_EdtAccountName", 46);
  m_EdtAccountPwd = lineEdit(page, "m_EdtAccountPwd", 46);
  m_pLabTips = new QLabel(page);
  m_pLabTips->setWordWrap(true);
  // Tips are shown literally; the label's default would let it treat a text that looks like markup
  // as rich text.
  m_pLabTips->setTextFormat(Qt::PlainText);
  m_pChkRememberPwd = new QCheckBox(page);
  m_pChkRememberPwd->setObjectName(QStringLiteral("m_pChkRememberPwd"));
  m_pChkAutoLogin = new QCheckBox(page);
  m_pChkAutoLogin->setObjectName(QStringLiteral("m_pChkAutoLogin"));
  m_pBtnAccountLogin = pushButton(page, "m_pBtnAccountLogin", QSize(280, 36));
  m_LabForgotPwd = new QLabel(page);
  m_LabForgotPwd->setObjectName(QStringLiteral("m_LabForgotPwd"));
  // Both choices share the field's width on one row.
  QFont small = m_pChkRememberPwd->font();
  small.setPixelSize(12);
  m_pChkRememberPwd->setFont(small);
  m_pChkAutoLogin->setFont(small);
  auto* checks = new QHBoxLayout();
  checks->setSpacing(6);
  checks->addWidget(m_pChkRememberPwd);
  checks->addStretch();
  checks->addWidget(m_pChkAutoLogin);
  auto* column = new QVBoxLayout(page);
  column->setSpacing(25);
  // At the minimum width of 720 the left frame takes 240 and these margins 200, which leaves
  // exactly the 280 the fields need.
  column->setContentsMargins(100, 0, 100, 45);
  column->addWidget(m_LabAccountLogin);
  column->addWidget(m_EdtAccountName);
  column->addWidget(m_EdtAccountPwd);
  column->addWidget(m_pLabTips);
  column->addLayout(checks);
  column->addWidget(m_pBtnAccountLogin);
  column->addWidget(m_LabForgotPwd, 0, Qt::AlignRight);
  return page;
}

// Meant to run once, after buildForm and before connectSignals: it creates the eye actions that
// are connected there, and a second call would add every field icon and the port validator again.
void Widget_UserLogin::setTexts() {
  const QVAppSettings* settings = QVAppSettings::instance();
  m_LBtnAcountLogin->setText(coreText(969));
  m_LBtnDeviceLogin->setText(coreText(970));
  m_LabAccountLogin->setText(coreText(969));
  m_LabDeviceLogin->setText(coreText(970));
  m_pChkRememberPwd->setText(coreText(971));
  m_pChkRemeber->setText(coreText(971));
  m_pChkAutoLogin->setText(coreText(972));
  m_pBtnAccountLogin->setText(coreText(973));
  m_pBtnDeviceLogin->setText(coreText(973));
  m_productLabel->setText(coreText(974));
  if (settings && (settings->edition(QVEditionFlag::darkThemeEdition) ||
                   settings->edition(QVEditionFlag::darkThemeEditionB)))
    m_productLabel->hide();

  // Missing settings count as not complete. Such a version shows the device page with no buttons
  // to leave it; switching users in the complete version stays on the account page in the same
  // way.
  const bool complete = settings && settings->m_completeVersion;
  if (m_switch || !complete) {
    m_LBtnAcountLogin->hide();
    m_LBtnDeviceLogin->hide();
  }
  m_stack->setCurrentIndex(complete ? 0 : 1);

  // These names replace the ones given while building, so a lookup for m_pBtnAccountLogin finds
  // nothing afterwards. Sharing a name lets one style rule such as #LoginBtn cover both pages.
  m_pLabTips->setObjectName(QStringLiteral("LabelRedTip"));
  m_pLabDevTips->setObjectName(QStringLiteral("LabelRedTip"));
  m_pBtnAccountLogin->setObjectName(QStringLiteral("LoginBtn"));
  m_pBtnDeviceLogin->setObjectName(QStringLiteral("LoginBtn"));
  m_LBtnAcountLogin->setObjectName(QStringLiteral("LBtnLogin"));
  m_LBtnDeviceLogin->setObjectName(QStringLiteral("LBtnLogin"));
  m_LabAccountLogin->setObjectName(QStringLiteral("LabLogin"));
  m_LabDeviceLogin->setObjectName(QStringLiteral("LabLogin"));

  // Hidden until the operator edits the field: there is nothing to reveal in an empty field or in
  // placeholders.
  m_accountEye = m_EdtAccountPwd->addAction(picture("login/Invisible"), QLineEdit::TrailingPosition);
  m_accountEye->setVisible(false);
  m_deviceEye = m_EdtDevicePwd->addAction(picture("login/Invisible"), QLineEdit::TrailingPosition);
  // lineEdit() is null on a combo box that is not editable, so QVComboBox has to be editable by
  // the time this runs, here and for the device address.
  m_EdtAccountName->lineEdit()->addAction(picture("login/User"), QLineEdit::LeadingPosition);
  m_EdtDeviceName->addAction(picture("login/User"), QLineEdit::LeadingPosition);
  m_EdtAccountPwd->addAction(picture("login/Password"), QLineEdit::LeadingPosition);
  m_EdtDevicePwd->addAction(picture("login/Password"), QLineEdit::LeadingPosition);
  m_EdtDeviceIP->lineEdit()->addAction(picture("login/Device"), QLineEdit::LeadingPosition);
  m_EdtDevicePort->addAction(picture("login/Port"), QLineEdit::LeadingPosition);

  m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
  m_EdtDevicePwd->setEchoMode(QLineEdit::Password);
  m_EdtAccountName->lineEdit()->setPlaceholderText(coreText(303));
  m_EdtAccountPwd->setPlaceholderText(coreText(177));
  m_EdtDeviceIP->lineEdit()->setPlaceholderText(coreText(65));
  m_EdtDevicePort->setPlaceholderText(coreText(40));
  m_EdtDeviceName->setPlaceholderText(coreText(303));
  m_EdtDevicePwd->setPlaceholderText(coreText(177));

  const bool gold = settings && settings->edition(QVEditionFlag::goldThemeEdition);
  m_LabForgotPwd->setTextFormat(Qt::RichText);
  // Escaping keeps the translated text from being read as markup, and passing both values to one
  // arg call keeps a %1 inside that text from being replaced. The href only makes the label emit
  // linkActivated; openUrl ignores its value.
  m_LabForgotPwd->setText(QStringLiteral("<style>a {text-decoration: }</style><a style='color:%1' href='#reset'> %2</a>")
                              .arg(gold ? QStringLiteral("#D2AF1F") : QStringLiteral("#981b2f"),
                                   coreText(975).toHtmlEscaped()));
  // An empty field is unfinished input to the validator and can still be left that way, so code
  // reading the port must expect it.
  m_EdtDevicePort->setValidator(new QIntValidator(0, 65535, m_EdtDevicePort));
}

void Widget_UserLogin::connectSignals() {
  connect(m_pBtnAccountLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
  connect(m_pBtnDeviceLogin, &QPushButton::clicked, this, &Widget_UserLogin::loginResponse);
  connect(m_pBtnClose, &SSToolButton::clicked, this, &Widget_UserLogin::cancelResponse);
  connect(m_LBtnAcountLogin, &QPushButton::clicked, this, [this] { m_stack->setCurrentIndex(0); });
  connect(m_LBtnDeviceLogin, &QPushButton::clicked, this, [this] { m_stack->setCurrentIndex(1); });
  connect(m_LabForgotPwd, &QLabel::linkActivated, this, &Widget_UserLogin::openUrl);
  connect(m_accountEye, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
  connect(m_deviceEye, &QAction::triggered, this, &Widget_UserLogin::ShowpassWord);
  // textEdited reports the operator's edits only. With textChanged, the setEditText and setText
  // calls in fillAccountPassword would re-enter these slots and the placeholders would be taken
  // for typing.
  connect(m_EdtAccountName->lineEdit(), &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountNameChange);
  connect(m_EdtAccountName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Widget_UserLogin::OnUserComboxIndexChange);
  connect(m_EdtAccountName, &QVComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForUser);
  connect(m_EdtAccountPwd, &QLineEdit::textEdited, this, &Widget_UserLogin::OnAccountPwdEdit);
  connect(m_EdtAccountPwd, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { m_cursorPos = now; });
  connect(m_EdtDeviceIP, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Widget_UserLogin::OnDevComboxIndexChange);
  connect(m_EdtDeviceIP, &QVComboBox::removeItemReq, this, &Widget_UserLogin::removeItemRspForDev);
  connect(m_progressTimer, &QTimer::timeout, this, &Widget_UserLogin::OnTimeOut);
  connect(m_loginTimer, &QTimer::timeout, this, &Widget_UserLogin::checkLoginTime);
  // The device is looked up once, here; when there is none yet, its cancel signal stays
  // unconnected for this dialog.
  if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin())
    connect(device, &DeviceIteminfo::devLoginCancel, this, &Widget_UserLogin::OnDevLoginCancel);
  connect(m_changePwd, &widget_ChangePwd::changePwd, this, &Widget_UserLogin::recieveChangepwd);
}

void Widget_UserLogin::fillRemembered() {
  // Needed when no names are remembered, since no selection follows then to load an account.
  fillAccountPassword();

  // The device box: the remembered devices; the last one logged in to is chosen.
  int chosen = 0;
  // Inserting the first item into an empty combo box selects it, which would run the slot before
  // the list is complete.
  m_EdtDeviceIP->blockSignals(true);
  const QList<QVDevForCMSLogin*>& devices = m_history->devices();
  for (int i = 0; i < devices.size(); ++i) {
    m_EdtDeviceIP->insertItem(devices.at(i)->IP, devices.at(i)->ID);
    m_EdtDeviceIP->setItemData(i, devices.at(i)->ID, Qt::UserRole);
    // With several entries flagged the last one wins; with none, the first row stays chosen.
    if (devices.at(i)->LastLogin) chosen = i;
  }
  m_EdtDeviceIP->blockSignals(false);
  m_EdtDeviceIP->setCurrentIndex(-1);
  // Going through -1 first makes this a real change even for row 0, so OnDevComboxIndexChange
  // runs; setting an index that is already current emits nothing.
  if (m_EdtDeviceIP->getListWidgetCount() > 0) m_EdtDeviceIP->setCurrentIndex(chosen);

  // The name box: the remembered names; the current account's is chosen.
  chosen = 0;
  m_EdtAccountName->blockSignals(true);
  for (int i = 0; i < m_names.size(); ++i) {
    // The second argument is the position in m_names at this moment, not a row ID as in the device
    // box.
    m_EdtAccountName->insertItem(m_names.at(i), i);
    if (m_curUser && m_names.at(i) == m_curUser->Name) chosen = i;
  }
  m_EdtAccountName->setCurrentIndex(-1);
  m_EdtAccountName->blockSignals(false);
  // Selecting reloads the account from the database. With the names admin and guest and guest as
  // current user, row 1 is chosen and guest is read again; a current user who is not in the list
  // gives way to the name in row 0.
  if (m_EdtAccountName->getListWidgetCount() > 0) m_EdtAccountName->setCurrentIndex(chosen);
}

// ---- Account page ------------------------------------------------------------------------

void Widget_UserLogin::setCurrentAccount(QVUser* account) {
  // Takes ownership and frees the previous account. Null means no known account, which empties the
  // password field and makes a login attempt stop with a tip.
  m_curUser.reset(account);
  fillAccountPassword();
}

void Widget_UserLogin::fillAccountPassword() {
  // Cleared first so that the paths below that leave the field empty also leave it marked as
  // holding no placeholders.
  m_pwdFilled = false;
  if (!m_curUser) {
    m_pChkRememberPwd->setChecked(false);
    m_EdtAccountPwd->clear();
    return;
  }
  // Both are required: an account whose name was removed from the box is no longer prefilled, even
  // if its RememberPwd is still set.
  if (m_curUser->RememberPwd && m_names.contains(m_curUser->Name)) {
    // Placeholders of the remembered password's length, never the password.
    m_pChkRememberPwd->setChecked(true);
    m_EdtAccountName->setEditText(m_curUser->Name);
    // A PwdLength of 12 gives twelve asterisks; 0 or less gives the default eight.
    const int length = m_curUser->PwdLength > 0 ? m_curUser->PwdLength : kPlaceholderLength;
    m_EdtAccountPwd->setText(QString(length, kPlaceholder));
    // The previous account's password may have been switched to plain view, so icon, eye and echo
    // mode all go back to hidden.
    m_accountEye->setIcon(picture("login/Invisible"));
    m_accountEye->setVisible(false);
    m_EdtAccountPwd->setEchoMode(QLineEdit::Password);
    m_pwdEdited = false;
    m_pwdFilled = true;
    return;
  }
  m_pChkRememberPwd->setChecked(false);
  m_EdtAccountName->setEditText(m_curUser->Name);
  m_EdtAccountPwd->clear();
}

void Widget_UserLogin::OnUserComboxIndexChange(int index) {
  const QVComboBoxItem* entry = m_EdtAccountName->entryAt(index);
  const QString name = entry ? entry->getItemStr() : QString();
  // A cleared selection or an empty row keeps the present account.
  if (name.isEmpty()) return;
  setCurrentAccount(QVUserTable(nullptr, m_db).getUser(name));
}

void Widget_UserLogin::OnAccountNameChange(QString name) {
  m_pLabTips->clear();
  // Looks the name up after every edit: typing admin asks for a, ad, adm, admi and admin in turn,
  // and each result replaces the account and resets the password field.
  setCurrentAccount(QVUserTable(nullptr, m_db).getUser(name));
}

void Widget_UserLogin::OnAccountPwdEdit(QString str) {
  if (!m_curUser) return;
  if (!m_pwdEdited && m_pwdFilled) {
    // The first edit of the placeholders: a typed character stays alone,
    // anything else empties the field.
    m_pwdEdited = true;
    m_pwdFilled = false;
    const int filled = m_curUser->PwdLength > 0 ? m_curUser->PwdLength : kPlaceholderLength;
    // The cursor stands just behind the typed character. With eight placeholders and an a typed at
    // the end, the text has 9 characters, the cursor is at 9, and str.at(8) is the a that stays.
    // Backspace leaves 7, not more than 8, so the field is emptied. The setText call does not emit
    // textEdited, so this slot is not entered again.
    const int at = m_EdtAccountPwd->cursorPosition() - 1;
    if (str.size() > filled && at >= 0 && at < str.size())
      m_EdtAccountPwd->setText(QString(str.at(at)));
    else
      m_EdtAccountPwd->clear();
  }
  m_accountEye->setVisible(true);
}

void Widget_UserLogin::ShowpassWord() {
  auto* action = qobject_cast<QAction*>(sender());
  // Both eyes share this slot. A call that does not come from an action has no sender and falls to
  // the account field, with its eye picked on the next line.
  QLineEdit* field = action == m_deviceEye ? m_EdtDevicePwd : m_EdtAccountPwd;
  if (!action) action = m_accountEye;
  if (field->echoMode() == QLineEdit::Password) {
    field->setEchoMode(QLineEdit::Normal);
    action->setIcon(picture("login/Visible"));
  } else {
    field->setEchoMode(QLineEdit::Password);
    action->setIcon(picture("login/Invisible"));
  }
}

void Widget_UserLogin::writeLastLoginType(bool byDevice) {
  QVSessionState::setLoginType(byDevice ? 1 : 0);
  QVAppSettings* settings = QVAppSettings::instance();
  // The session value above is set in any case; the stored one, which outlasts the run, needs both
  // the settings and the store.
  if (QVSettingsStore* store = QVAppSettingItemBase::settings(); settings && store)
    store->setValue(settings->lastLoginType.key(), byDevice);
}

void Widget_UserLogin::AccountloginResponse() {
  qCInfo(lcUser) << "account login asked";
  // Recorded before the outcome is known, so a refused attempt also counts as the last login type.
  writeLastLoginType(false);
  const QString name = m_EdtAccountName->currentText();
  const QString password = m_EdtAccountPwd->text();
  const bool autoLogin = m_pChkAutoLogin->isChecked();
  const bool remember = m_pChkRememberPwd->isChecked();
  if (!m_curUser) {
    m_pLabTips->setText(coreText(977));
    return;
  }
  qvAccountTableModel* accounts = Model_ServiceLocator::service<qvAccountTableModel>();
  if (!accounts) {
    qCWarning(lcUser) << "account login refused: no account model";
    m_pLabTips->setText(coreText(978));
    return;
  }
  bool ok = false;
  // The field then holds asterisks rather than a password, so its text must not reach userlogin;
  // userloginRemembered is called without it.
  if (m_pwdFilled && !m_pwdEdited) {
    // The placeholders of a remembered password: the stored check decides.
    if (m_pwdReset || !qvAccountTableModel::checkPwd(m_curUser.get())) {
      // Reached when the stored check fails, or after a reset in this dialog, when the remembered
      // password is out of date and the new one has to be typed.
      m_pLabTips->setText(coreText(976));
      return;
    }
    ok = accounts->userloginRemembered(name, autoLogin, remember, m_switch);
  } else {
    ok = accounts->userlogin(name, password, autoLogin, remember, m_switch);
  }
  if (!ok) {
    m_pLabTips->setText(coreText(978));
    return;
  }
  // The list grows only after the row was written, and a known name is not inserted twice. A
  // failed insert does not hold up the login, which has already succeeded.
  if (!m_names.contains(name) && QVUserForCMSLoginTable(nullptr, m_db).addUser(name)) m_names.append(name);
  emit doneRequest(ResultAccepted, nullptr);
}

void Widget_UserLogin::openUrl(QString) {
  if (!m_curUser) {
    m_pLabTips->setText(coreText(979));
    return;
  }
  // Only an account of Type 0 gets past this point; others see a tip.
  if (m_curUser->Type != 0) {
    m_pLabTips->setText(coreText(980));
    return;
  }
  // The administrator answers his security questions and sets a new
  // password; wrong answers count towards the wizard's back-off.
  auto* wizard = new Widget_ResetPwd(this, m_db);
  Dialog_Base frame(wizard, coreText(981), nullptr, true, 0);
  // The wizard's own signal sets m_pwdReset, while the result of exec below merely chooses between
  // notice and log entry.
  connect(wizard, &Widget_DialogBase::doneRequest, this, &Widget_UserLogin::OnPwdReset);
  frame.setWindowModality(Qt::ApplicationModal);
  // Above the login dialog, which stays on top itself.
  frame.setWindowStaysOnTopHint(true);
  if (frame.exec() == ResultAccepted) {
    QVNotice::show(QVNoticeType::Success, coreText(982));
  } else {
    qCDebug(lcUser) << "Password modification failed!";
  }
}

void Widget_UserLogin::OnPwdReset(ResultType t, QObject*) {
  // Set but not cleared here, so cancelling a second wizard does not undo an earlier successful
  // reset.
  if (t == ResultAccepted) m_pwdReset = true;
}

void Widget_UserLogin::removeItemRspForUser(qint64 id) {
  // The name is fetched before anything is removed, because m_names is searched by text: its
  // positions shift with each removal and no longer match those given at filling.
  const QString name = m_EdtAccountName->itemTextAt(id);
  if (name.isEmpty()) return;
  m_names.removeOne(name);
  QVUserForCMSLoginTable(nullptr, m_db).delUser(name);
}

// ---- Shared ---------------------------------------------------------------------------------

bool Widget_UserLogin::IsAutoLogin() const { return m_curUser && m_curUser->AutoLogin; }

void Widget_UserLogin::setDefaultFouce() { m_EdtAccountName->setFocus(Qt::OtherFocusReason); }

void Widget_UserLogin::lastLoginByDevice(bool byDevice) {
  // False changes nothing, so a version limited to the device page is not moved to the account
  // page.
  if (byDevice) m_stack->setCurrentIndex(1);
}

void Widget_UserLogin::OnLoginTypeChange() {
  m_stack->setCurrentIndex(sender() == m_LBtnDeviceLogin ? 1 : 0);
}

void Widget_UserLogin::loginResponse() {
  // The login buttons and the Enter key both arrive here, and the visible page decides. While a
  // device login is waiting, another press goes to OnLoginTimeOut instead of starting a second
  // login.
  if (m_stack->currentIndex() == 0) {
    AccountloginResponse();
  } else if (m_loginTimer->isActive()) {
    OnLoginTimeOut(true);
  } else {
    DeviceloginResponse();
  }
}

void Widget_UserLogin::cancelResponse() {
  // Done before the signal, since its receiver may close the dialog.
  logoutDevice();
  emit doneRequest(ResultCancelled, nullptr);
}

void Widget_UserLogin::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) loginResponse();
  event->ignore();  // the frame sees it too
}

void Widget_UserLogin::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_lastPos = event->globalPos();
    m_dragging = true;
  }
}

void Widget_UserLogin::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) {
    // Sends the step since the last event, not since the press: from 100,100 to 110,105 gives
    // 10,5, and on to 112,105 gives 2,0. Without the update below, earlier steps would be added
    // again. Global positions are needed because the window moves under the cursor.
    emit moveMainWindowRequest(event->globalPos() - m_lastPos);
    m_lastPos = event->globalPos();
  }
  event->ignore();
}

void Widget_UserLogin::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
}
