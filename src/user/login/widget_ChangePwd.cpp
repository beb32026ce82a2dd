/*
 * Builds the form for a new device password and reports its outcome through one signal. Both
 * buttons end in changePwd: OK sends the text once the two entries pass the check, Cancel sends an
 * empty text. The form neither closes itself nor clears its fields; what happens next is up to the
 * receiver of the signal.
 */
#include "user/login/widget_ChangePwd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* made = new QLabel(text, parent);
  made->setObjectName(QLatin1String(name));
  return made;
}

QLineEdit* field(QWidget* parent, const char* name) {
  auto* made = new QLineEdit(parent);
  made->setObjectName(QLatin1String(name));
  made->setMinimumSize(200, 42);
  // A password is never shown on the screen.
  made->setEchoMode(QLineEdit::Password);
  return made;
}

QPushButton* button(QWidget* parent, const QString& text) {
  auto* made = new QPushButton(text, parent);
  made->setObjectName(QStringLiteral("tablebtn"));
  made->setMinimumWidth(96);
  return made;
}

}  // namespace

// The fields and buttons are created as children of the form in the initializer list, so Qt
// deletes them with it.
widget_ChangePwd::widget_ChangePwd(QWidget* parent)
    : Widget_DialogBase(parent),
      m_pEdtNewPwd(field(this, "m_pEdtNewPwd")),
      m_pEdtConPwd(field(this, "m_pEdtConPwd")),
      m_pLabTip(new QLabel(this)),
      m_pBtnOK(button(this, coreText(754))),
      m_pBtnCancel(button(this, coreText(28))) {
  resize(470, 428);
  QLabel* heading = label(this, "LabLogin", coreText(992));
  heading->setAlignment(Qt::AlignCenter);
  QLabel* wizard = label(this, "m_pLabWizard", coreText(993));
  wizard->setWordWrap(true);
  m_pLabTip->setObjectName(QStringLiteral("LabelRedTip"));

  auto* grid = new QGridLayout();
  grid->addWidget(label(this, "m_pLabNewPwd", coreText(911)), 0, 0);
  grid->addWidget(m_pEdtNewPwd, 0, 1);
  grid->addWidget(label(this, "m_pLabConPwd", coreText(912)), 1, 0);
  grid->addWidget(m_pEdtConPwd, 1, 1);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch();
  buttons->addWidget(m_pBtnOK);
  buttons->addWidget(m_pBtnCancel);
  buttons->addStretch();

  auto* middle = new QVBoxLayout();
  middle->setSpacing(25);
  middle->addWidget(wizard);
  middle->addLayout(grid);
  middle->addWidget(m_pLabTip);

  auto* column = new QVBoxLayout();
  column->setSpacing(40);
  column->setContentsMargins(0, 40, 0, 45);
  column->addWidget(heading);
  column->addLayout(middle);
  column->addLayout(buttons);

  // Only this layout is installed on the form. The others are made without a parent and get their
  // owner when they are added.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addStretch();
  outer->addLayout(column);
  outer->addStretch();

  connect(m_pBtnOK, &QPushButton::clicked, this, &widget_ChangePwd::onBtnOKClicked);
  connect(m_pBtnCancel, &QPushButton::clicked, this, &widget_ChangePwd::onBtnCancelClicked);
}

// An empty entry and a mismatch get the same tip, and no signal is sent. The comparison is exact:
// "Abc1" and "abc1" do not match.
void widget_ChangePwd::onBtnOKClicked() {
  const QString first = m_pEdtNewPwd->text();
  const QString second = m_pEdtConPwd->text();
  if (first.isEmpty() || second.isEmpty() || first != second) {
    m_pLabTip->setText(coreText(943));
    return;
  }
  m_newPassword = first;
  emit changePwd(first);
}

// The empty text cannot be confused with a password, because OK never sends one.
void widget_ChangePwd::onBtnCancelClicked() { emit changePwd(QString()); }
