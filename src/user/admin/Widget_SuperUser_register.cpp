/*
 * Collects the registration in two steps and writes it in one go at the end. The constructor
 * builds both pages, Init fills them and resets the wizard to page 1, and then the buttons are
 * connected. Next turns the password into a hash held in m_password and m_pwdLength, so page 2
 * works without the password fields. Finish joins that hash with the two answers and hands
 * everything to QVUserPwdTable. What the caller needs afterwards, the row id, the login choice and
 * the typed password, is read from the wizard itself.
 */
#include "user/admin/Widget_SuperUser_register.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/accounts/QVUser.h"
#include "core/services/QVTextSource.h"
#include "user/admin/AdminFormParts.h"
#include "user/admin/QVUserPwdTable.h"
#include "user/admin/Widget_CipherStrength.h"
#include "user/admin/Widget_Register_Wizard.h"
#include "widgets/controls/QVXPComboBox.h"

namespace {

// Picture and text were made as children of the page; they move into the box, which lays them out
// between two stretches. Only the bottom margin differs between the pages: 28 on page 1 and 8 on
// page 2.
QWidget* heading(QWidget* page, QLabel* pic, QLabel* info, int bottomMargin) {
  auto* box = new QWidget(page);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 28, 0, bottomMargin);
  pic->setParent(box);
  info->setParent(box);
  row->addStretch(1);
  row->addWidget(pic);
  row->addWidget(info);
  row->addStretch(1);
  return box;
}

// The bar still has no step here (-1); Init gives the two bars 0 and 1. Its minimum width of 640
// is the width the page stack is made with.
Widget_Register_Wizard* addStepBar(QWidget* page, const char* name, QVBoxLayout* column) {
  auto* bar = new Widget_Register_Wizard(page);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setMinimumSize(640, 100);
  column->addWidget(bar);
  return bar;
}

// The range is half open: end itself is not added. Each item carries its question id as data,
// because row and id differ in the second box, where row 0 is question kFirstListEnd. Finish reads
// that data, so an item added without it would be stored as question 0.
void fillQuestions(QVXPComboBox* box, int first, int end) {
  for (int id = first; id < end; ++id) box->addItem(qvSecurityQuestions::text(id), id);
  box->setCurrentIndex(0);
}

}  // namespace

// Init needs the widgets of both pages, so it runs after them. The connections are made here and
// not in Init, which can therefore be called again without doubling them.
Widget_SuperUser_register::Widget_SuperUser_register(QWidget* parent, DataBaseWrap* db)
    : Widget_DialogBase(parent), m_db(db), m_stack(qvAdminForm::pageStack(this, 640, 520)) {
  setObjectName(QStringLiteral("Mydialogwidget"));
  buildPage1();
  buildPage2();
  Init();
  connect(m_pEdtPwd, &QLineEdit::textChanged, m_strength, &Widget_CipherStrength::onPasswordEditTextChange);
  connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnNextClicked);
  connect(m_pBtnFinish, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnFinishClicked);
}

Widget_SuperUser_register::~Widget_SuperUser_register() { m_typedPassword.fill(QChar(0)); }

void Widget_SuperUser_register::buildPage1() {
  QVBoxLayout* column = nullptr;
  QWidget* page = qvAdminForm::stackPage(m_stack, "page", &column);
  m_pWidgetWizard = addStepBar(page, "m_pWidgetWizard", column);
  m_pLabPic = qvAdminForm::picture(page, "m_pLabPic", "home/controlPanel/MenuInfo");
  m_pLabInfo = qvAdminForm::label(page, "m_pLabInfo", QString());
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(32);
  m_pLabPwd = qvAdminForm::label(page, "m_pLabPwd", QString());
  m_pEdtPwd = qvAdminForm::field(page, "m_pEdtPwd", true);
  m_pLabPwdStr = qvAdminForm::label(page, "m_pLabPwdStr", QString());
  m_strength = new Widget_CipherStrength(page);
  m_strength->setObjectName(QStringLiteral("widget"));
  m_pLabPwdConfirm = qvAdminForm::label(page, "m_pLabPwdConfirm", QString());
  m_pEdtPwdConfirm = qvAdminForm::field(page, "m_pEdtPwdConfirm", true);
  m_pChkLoginLater = new QCheckBox(page);
  m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
  // The password row above the grid, the strength bars in grid row 0.
  auto* pwdRow = new QHBoxLayout;
  // This row is a layout of its own, so its label and field do not share the column widths of the
  // grid below.
  pwdRow->addWidget(m_pLabPwd);
  pwdRow->addWidget(m_pEdtPwd);
  grid->addWidget(m_pLabPwdStr, 0, 0);
  grid->addWidget(m_strength, 0, 1);
  grid->addWidget(m_pLabPwdConfirm, 1, 0);
  grid->addWidget(m_pEdtPwdConfirm, 1, 1);
  grid->addWidget(m_pChkLoginLater, 2, 1);
  m_pLabSta1 = qvAdminForm::statusLine(page, "m_pLabSta1");
  m_pBtnNext = qvAdminForm::button(page, QString(), 96);
  column->addStretch(1);
  column->addWidget(heading(page, m_pLabPic, m_pLabInfo, 28));
  auto* block = new QVBoxLayout;
  block->addLayout(pwdRow);
  block->addLayout(grid);
  block->addWidget(m_pLabSta1);
  qvAdminForm::addCentred(column, block);
  column->addLayout(qvAdminForm::buttonRow(m_pBtnNext));
}

void Widget_SuperUser_register::buildPage2() {
  QVBoxLayout* column = nullptr;
  QWidget* page = qvAdminForm::stackPage(m_stack, "page_2", &column);
  m_pWidgetWizard2 = addStepBar(page, "m_pWidgetWizard2", column);
  m_pLabPic2 = qvAdminForm::picture(page, "m_pLabPic2", "home/controlPanel/MenuInfo");
  m_pLabInfo2 = qvAdminForm::label(page, "m_pLabInfo2", QString());
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(20);
  m_pLabQ1 = qvAdminForm::label(page, "m_pLabQ1", QString());
  m_pComQ1 = new QVXPComboBox(page);
  m_pComQ1->setObjectName(QStringLiteral("m_pComQ1"));
  m_pComQ1->setMinimumSize(272, 38);
  m_pLabAsw1 = qvAdminForm::label(page, "m_pLabAsw1", QString());
  m_pEdtAnswer1 = qvAdminForm::field(page, "m_pEdtAnswer1", false);
  // An empty label fills row 2 and sets the second question apart from the first.
  auto* spacer = qvAdminForm::label(page, "label", QString());
  m_pLabQ2 = qvAdminForm::label(page, "m_pLabQ2", QString());
  m_pComQ2 = new QVXPComboBox(page);
  m_pComQ2->setObjectName(QStringLiteral("m_pComQ2"));
  m_pComQ2->setMinimumSize(272, 38);
  m_pLabAsw2 = qvAdminForm::label(page, "m_pLabAsw2", QString());
  m_pEdtAnswer2 = qvAdminForm::field(page, "m_pEdtAnswer2", false);
  grid->addWidget(m_pLabQ1, 0, 0);
  grid->addWidget(m_pComQ1, 0, 1);
  grid->addWidget(m_pLabAsw1, 1, 0);
  grid->addWidget(m_pEdtAnswer1, 1, 1);
  grid->addWidget(spacer, 2, 0);
  grid->addWidget(m_pLabQ2, 3, 0);
  grid->addWidget(m_pComQ2, 3, 1);
  grid->addWidget(m_pLabAsw2, 4, 0);
  grid->addWidget(m_pEdtAnswer2, 4, 1);
  m_pLabSta2 = qvAdminForm::statusLine(page, "m_pLabSta2");
  m_pBtnFinish = qvAdminForm::button(page, QString(), 96);
  column->addStretch(1);
  column->addWidget(heading(page, m_pLabPic2, m_pLabInfo2, 8));
  auto* block = new QVBoxLayout;
  block->addLayout(grid);
  block->addWidget(m_pLabSta2);
  qvAdminForm::addCentred(column, block);
  column->addLayout(qvAdminForm::buttonRow(m_pBtnFinish));
}

void Widget_SuperUser_register::Init() {
  m_pLabInfo->setText(coreText(965));
  m_pLabPwd->setText(coreText(952));
  m_pLabPwdStr->setText(coreText(953));
  m_pLabPwdConfirm->setText(coreText(912));
  m_pChkLoginLater->setText(coreText(966));
  m_pChkLoginLater->setChecked(false);
  m_pBtnNext->setText(coreText(946));
  m_pLabInfo2->setText(coreText(967));
  m_pLabQ1->setText(coreText(949) + QStringLiteral(" 1"));
  m_pLabQ2->setText(coreText(949) + QStringLiteral(" 2"));
  m_pLabAsw1->setText(coreText(950));
  m_pLabAsw2->setText(coreText(950));
  m_pBtnFinish->setText(coreText(947));
  // setStep only stores the number and asks for no repaint, so it belongs here, before the pages
  // are shown.
  m_pWidgetWizard->setStep(0);
  m_pWidgetWizard2->setStep(1);
  // Emptied first, or a second Init would list every question twice.
  m_pComQ1->clear();
  m_pComQ2->clear();
  // The two boxes get ranges that do not overlap: ids from 0 up to kFirstListEnd - 1, then
  // kFirstListEnd up to kCount - 1. So the same question cannot be chosen twice, and Finish need
  // not test for it.
  fillQuestions(m_pComQ1, 0, qvSecurityQuestions::kFirstListEnd);
  fillQuestions(m_pComQ2, qvSecurityQuestions::kFirstListEnd, qvSecurityQuestions::kCount);
  m_stack->setCurrentIndex(0);
  // Without a hash Finish refuses, so after Init the wizard has to pass through a successful Next
  // again.
  m_password.clear();
}

// Focus moves only on page 1 and only if no widget inside the wizard has it, so showing the wizard
// again does not pull the cursor out of another field. With no focus widget at all isAncestorOf
// gets null and gives false, and the password field takes the focus.
void Widget_SuperUser_register::showEvent(QShowEvent* event) {
  Widget_DialogBase::showEvent(event);
  // Typing goes into the password at once, even before the window is
  // activated (without a window manager it never is). Set when shown: the
  // frame that holds the wizard is its window only from then on.
  if (m_stack->currentIndex() == 0 && !isAncestorOf(window()->focusWidget())) m_pEdtPwd->setFocus(Qt::OtherFocusReason);
}

// Only reports the box. The typed password is kept whether it is checked or not, so the caller has
// to ask here before using it.
bool Widget_SuperUser_register::getLoginStatus() const { return m_pChkLoginLater->isChecked(); }

// The returned string shares its characters with the member until fill writes, which first gives
// the member its own buffer; so the caller's copy is not zeroed. A second call returns an empty
// string.
QString Widget_SuperUser_register::takeTypedPassword() {
  QString typed = m_typedPassword;
  m_typedPassword.fill(QChar(0));
  m_typedPassword.clear();
  return typed;
}

void Widget_SuperUser_register::onBtnNextClicked() {
  const QString first = m_pEdtPwd->text();
  const QString second = m_pEdtPwdConfirm->text();
  if (first.isEmpty() || first != second) {
    m_pLabSta1->setText(coreText(934));
    return;
  }
  // A throwaway user does the hashing, so a failure shows here on page 1, before any question is
  // answered, and nothing reaches the database yet.
  QVUser probe;
  probe.setPlainPassword(first);
  if (probe.Password.isEmpty()) {  // the system's random source failed
    m_pLabSta1->setText(coreText(4433));
    return;
  }
  // Hash and length come from the same probe and go into the account together; change one only
  // with the other.
  m_password = probe.Password;
  m_pwdLength = probe.PwdLength;
  m_typedPassword = first;
  m_stack->setCurrentIndex(1);
}

void Widget_SuperUser_register::onBtnFinishClicked() {
  // Every entry is checked before anything is written or cleared.
  const QString a1 = m_pEdtAnswer1->text();
  const QString a2 = m_pEdtAnswer2->text();
  // Accepts 1 to kMaxAnswerLength characters. size() counts UTF-16 units, so an emoji usually
  // takes two, and an answer of spaces alone is not empty.
  const auto fits = [](const QString& a) {
    return !a.isEmpty() && a.size() <= qvSecurityQuestions::kMaxAnswerLength;
  };
  // An empty m_password means Next has not succeeded since Init. The slot is public, so this can
  // happen without page 2 ever being reached by the button.
  if (!fits(a1) || !fits(a2) || m_password.isEmpty()) {
    m_pLabSta2->setText(coreText(968));
    return;
  }
  const SecurityAnswers answers{SecurityAnswer::make(m_pComQ1->currentData().toInt(), a1),
                                SecurityAnswer::make(m_pComQ2->currentData().toInt(), a2)};
  QVUser admin;
  admin.Name = QStringLiteral("admin");
  admin.Type = 0;
  admin.Password = m_password;
  admin.PwdLength = m_pwdLength;
  QVUserPwdTable table(nullptr, m_db);
  // The account goes in by pointer, and its ID is read back below once the call has succeeded. On
  // failure the fields and the hash stay as they are, so Finish can be pressed again.
  if (!table.registerSuperUser(&admin, answers)) {
    m_pLabSta2->setText(coreText(4433));
    return;
  }
  // Set before the signal, since a directly connected receiver runs inside the emit and may
  // already ask for registeredId().
  m_registeredId = admin.ID;
  emit doneRequest(ResultAccepted, nullptr);
}
