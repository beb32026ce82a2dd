/*
 * Runs the reset as two pages of one stack, each passing a single gate. The constructor builds
 * both pages, then Init fills in the texts and loads the stored answers into m_answers, and
 * CreatConnection wires the buttons. Next compares the typed answers behind the back-off and, when
 * both match, sets m_answered and turns to page 2. Finish demands that flag, hashes the new
 * password into the super user's record and writes it. The dialog ends through doneRequest, from
 * Cancel or after a successful write; failures only fill the status line of the page.
 */
#include "user/admin/Widget_ResetPwd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/services/QVTextSource.h"
#include "user/admin/AdminFormParts.h"
#include "user/admin/QVAttemptBackoff.h"
#include "user/admin/QVUserPwdTable.h"
#include "user/accounts/UserLog.h"
#include "user/admin/Widget_CipherStrength.h"

namespace {

const QString kResetBackoffScope = QStringLiteral("reset");

// The stretches on both sides keep picture and heading together in the middle of the page. The row
// is made without a parent and belongs to the column once it is added.
void addHeading(QVBoxLayout* column, QLabel* pic, QLabel* heading) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 52, 0, 28);
  row->addStretch(1);
  row->addWidget(pic);
  row->addWidget(heading);
  row->addStretch(1);
  column->addLayout(row);
}

// Grid and status line go into one block, so they are centred together and a message appears right
// under the fields. The same 16 pixels separate the grid rows and the grid from the status line.
void centred(QVBoxLayout* column, QGridLayout* grid, QLabel* status) {
  grid->setVerticalSpacing(16);
  auto* block = new QVBoxLayout;
  block->setSpacing(16);
  block->addLayout(grid);
  block->addWidget(status);
  qvAdminForm::addCentred(column, block);
}

}  // namespace

// Both pages must exist before Init, which writes into their labels and fields, and before
// CreatConnection, which needs the buttons. The stack comes first of all, in the initializer list,
// because the pages are added to it.
Widget_ResetPwd::Widget_ResetPwd(QWidget* parent, DataBaseWrap* db)
    : Widget_DialogBase(parent), m_db(db), m_stack(qvAdminForm::pageStack(this, 640, 450)) {
  buildPage1();
  buildPage2();
  Init();
  CreatConnection();
}

void Widget_ResetPwd::buildPage1() {
  QVBoxLayout* column = nullptr;
  QWidget* page = qvAdminForm::stackPage(m_stack, "page", &column);
  m_pLabSecurity = qvAdminForm::label(page, "m_pLabSecurity", QString());
  addHeading(column, qvAdminForm::picture(page, "m_pLabPic1", "home/controlPanel/MenuInfo"), m_pLabSecurity);
  auto* grid = new QGridLayout;
  m_pLabQuestion1 = qvAdminForm::label(page, "m_pLabQuestion1", QString());
  m_pEdtQ1 = qvAdminForm::field(page, "m_pEdtQ1", false);
  // 32767 is QLineEdit's own default limit, so a question's text is not cut by any shorter limit
  // the field was made with.
  m_pEdtQ1->setMaxLength(32767);
  m_pLabAnswer1 = qvAdminForm::label(page, "m_pLabAnswer1", QString());
  m_pEdtAnswer1 = qvAdminForm::field(page, "m_pEdtAnswer1", false);
  m_pLabQuestion2 = qvAdminForm::label(page, "m_pLabQuestion2", QString());
  m_pEdtQ2 = qvAdminForm::field(page, "m_pEdtQ2", false);
  m_pEdtQ2->setMaxLength(32767);
  m_pLabAnswer2 = qvAdminForm::label(page, "m_pLabAnswer2", QString());
  m_pEdtAnswer2 = qvAdminForm::field(page, "m_pEdtAnswer2", false);
  grid->addWidget(m_pLabQuestion1, 0, 0);
  grid->addWidget(m_pEdtQ1, 0, 1);
  grid->addWidget(m_pLabAnswer1, 1, 0);
  grid->addWidget(m_pEdtAnswer1, 1, 1);
  // An empty label holds row 2 open as a gap between the first question with its answer and the
  // second.
  grid->addWidget(qvAdminForm::label(page, "label_12", QString()), 2, 0);
  grid->addWidget(m_pLabQuestion2, 3, 0);
  grid->addWidget(m_pEdtQ2, 3, 1);
  grid->addWidget(m_pLabAnswer2, 4, 0);
  grid->addWidget(m_pEdtAnswer2, 4, 1);
  m_Labsta1 = qvAdminForm::statusLine(page, "m_Labsta1");
  centred(column, grid, m_Labsta1);
  m_pBtnCancel = qvAdminForm::button(page, QString(), 100);
  m_pBtnNext = qvAdminForm::button(page, QString(), 100);
  column->addLayout(qvAdminForm::buttonRow(m_pBtnCancel, m_pBtnNext));
}

void Widget_ResetPwd::buildPage2() {
  QVBoxLayout* column = nullptr;
  QWidget* page = qvAdminForm::stackPage(m_stack, "page_2", &column);
  m_pLabResetPwd = qvAdminForm::label(page, "m_pLabResetPwd", QString());
  addHeading(column, qvAdminForm::picture(page, "m_pLabPic2", "home/controlPanel/MenuInfo"), m_pLabResetPwd);
  auto* grid = new QGridLayout;
  m_pLabPwd = qvAdminForm::label(page, "m_pLabPwd", QString());
  m_pEdtPwd = qvAdminForm::field(page, "m_pEdtPwd", true);
  m_pLabPwdStrength = qvAdminForm::label(page, "m_pLabPwdStrength", QString());
  m_pStrengthwidget = new Widget_CipherStrength(page);
  m_pStrengthwidget->setObjectName(QStringLiteral("m_pStrengthwidget"));
  m_pLabConfirm = qvAdminForm::label(page, "m_pLabConfirm", QString());
  m_pEdtPwdConfirm = qvAdminForm::field(page, "m_pEdtPwdConfirm", true);
  grid->addWidget(m_pLabPwd, 0, 0);
  grid->addWidget(m_pEdtPwd, 0, 1);
  grid->addWidget(m_pLabPwdStrength, 1, 0);
  grid->addWidget(m_pStrengthwidget, 1, 1);
  grid->addWidget(qvAdminForm::label(page, "label_13", QString()), 2, 0);
  grid->addWidget(m_pLabConfirm, 3, 0);
  grid->addWidget(m_pEdtPwdConfirm, 3, 1);
  m_Labsta2 = qvAdminForm::statusLine(page, "m_Labsta2");
  centred(column, grid, m_Labsta2);
  m_pBtnFinish = qvAdminForm::button(page, QString(), 100);
  column->addLayout(qvAdminForm::buttonRow(m_pBtnFinish));
}

// The size is tested first so that at(0) and at(1) are valid here and in the callers. A question
// id without a text counts as unusable too: two stored answers of which one has such an id give
// false.
bool Widget_ResetPwd::answersUsable() const {
  if (m_answers.size() < 2) return false;
  for (int i = 0; i < 2; ++i)
    if (qvSecurityQuestions::text(m_answers.at(i).questionId).isEmpty()) return false;
  return true;
}

void Widget_ResetPwd::Init() {
  m_pLabSecurity->setText(coreText(948));
  m_pLabQuestion1->setText(coreText(949) + QStringLiteral(" 1"));
  m_pLabQuestion2->setText(coreText(949) + QStringLiteral(" 2"));
  m_pLabAnswer1->setText(coreText(950));
  m_pLabAnswer2->setText(coreText(950));
  m_pBtnCancel->setText(coreText(755));
  m_pBtnNext->setText(coreText(946));
  m_pLabResetPwd->setText(coreText(951));
  m_pLabPwd->setText(coreText(952));
  m_pLabPwdStrength->setText(coreText(953));
  m_pLabConfirm->setText(coreText(912));
  m_pBtnFinish->setText(coreText(947));
  QVUserPwdTable table(nullptr, m_db);
  // Loaded once per Init and kept; Next compares against this list and does not read the table
  // again.
  m_answers = table.getSecurityAnswer();
  if (answersUsable()) {
    m_pEdtQ1->setText(qvSecurityQuestions::text(m_answers.at(0).questionId));
    m_pEdtQ2->setText(qvSecurityQuestions::text(m_answers.at(1).questionId));
  } else {
    // Registration never finished: there is nothing to answer.
    m_Labsta1->setText(coreText(4432));
    m_pBtnNext->setEnabled(false);
  }
  // The questions are for reading only. The check in onBtnNextClicked uses m_answers and the two
  // answer fields, not these texts.
  m_pEdtQ1->setEnabled(false);
  m_pEdtQ2->setEnabled(false);
  m_stack->setCurrentIndex(0);
}

// To be called once, as the constructor does: a second call would connect each button twice, and
// one click with wrong answers would then run the handler twice.
void Widget_ResetPwd::CreatConnection() {
  connect(m_pEdtPwd, &QLineEdit::textChanged, m_pStrengthwidget, &Widget_CipherStrength::onPasswordEditTextChange);
  connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnNextClicked);
  connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnCancelClicked);
  connect(m_pBtnFinish, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnFinishClicked);
}

void Widget_ResetPwd::onBtnNextClicked() {
  // The button is disabled in this case, but the slot is public, and the at() calls below need two
  // entries.
  if (!answersUsable()) return;
  // Made anew for each click, so the count has to live outside the dialog, under the scope name;
  // closing and reopening the dialog does not start it again.
  QVAttemptBackoff backoff(kResetBackoffScope);
  // While a wait is running the answers are not even compared, and the click is not counted as a
  // further failure.
  if (const int wait = backoff.secondsLeft()) {
    m_Labsta1->setText(coreText(4431).arg(wait));
    return;
  }
  // Both answers are checked every time, so the time says nothing of which one failed.
  const bool first = m_answers.at(0).matches(m_pEdtAnswer1->text());
  const bool second = m_answers.at(1).matches(m_pEdtAnswer2->text());
  if (first && second) {
    backoff.succeed();
    // The stack is reachable from outside, so being on page 2 proves nothing; this flag is what
    // Finish goes by.
    m_answered = true;
    m_Labsta1->clear();
    m_stack->setCurrentIndex(1);
    return;
  }
  backoff.fail();
  qCInfo(lcUser) << "password reset: wrong security answers";
  // Asked again because the failure just counted may have started a wait. With 0 seconds left the
  // plain wrong-answer text is shown, otherwise the seconds to wait.
  const int wait = backoff.secondsLeft();
  m_Labsta1->setText(wait ? coreText(4431).arg(wait) : coreText(964));
}

void Widget_ResetPwd::onBtnCancelClicked() { emit doneRequest(ResultCancelled, nullptr); }

void Widget_ResetPwd::onBtnFinishClicked() {
  if (!m_answered) return;
  const QString first = m_pEdtPwd->text();
  const QString second = m_pEdtPwdConfirm->text();
  // Two empty fields are equal, so emptiness needs its own test. The comparison is exact: "Abc"
  // and "abc" are refused.
  if (first.isEmpty() || first != second) {
    m_Labsta2->setText(coreText(934));
    return;
  }
  QVUserTable table(nullptr, m_db);
  // The record comes back as an object this function has to delete, which the unique_ptr does on
  // every return path.
  std::unique_ptr<QVUser> super(table.getSuperUser());
  if (super) super->setPlainPassword(first);
  // The order matters: a missing account is caught before it is dereferenced, and a record whose
  // hash came out empty is never written. All three failures leave the page open for another try.
  if (!super || super->Password.isEmpty() || !table.modifyUser(*super)) {
    qCWarning(lcUser) << "password reset: the administrator's account could not be written";
    m_Labsta2->setText(coreText(4433));
    return;
  }
  emit doneRequest(ResultAccepted, nullptr);
}
