/*
 * Builds a small form with a name field and two buttons, and decides when the typed name may end
 * the dialog. The caller passes the names in use and the starting text before showing it. OK
 * checks the text and either shows a notice and stays open or emits doneRequest; cancel emits it
 * without a check.
 */
#include "previewextras/views/QVModifyNameDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"

QVModifyNameDialog::QVModifyNameDialog(QWidget* parent)
    : Widget_DialogBase(parent),
      m_pLabName(new QLabel(this)),
      m_pEditName(new QLineEdit(this)),
      m_pBtnOK(new QToolButton(this)),
      m_pBtnCancel(new QToolButton(this)) {
  setFixedSize(300, 100);
  m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
  m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
  m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
  m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
  m_pLabName->setMinimumSize(80, 23);
  m_pEditName->setMinimumSize(160, 23);
  m_pBtnOK->setMinimumSize(60, 18);
  m_pBtnCancel->setMinimumSize(60, 18);

  auto* nameRow = new QHBoxLayout();
  // Stretches at both ends centre the label and the edit; the button row has one only in front,
  // which pushes the buttons to the right.
  nameRow->addStretch();
  nameRow->addWidget(m_pLabName);
  nameRow->addWidget(m_pEditName);
  nameRow->addStretch();
  auto* buttonRow = new QHBoxLayout();
  buttonRow->setSpacing(10);
  buttonRow->addStretch();
  buttonRow->addWidget(m_pBtnOK);
  buttonRow->addWidget(m_pBtnCancel);
  auto* rows = new QVBoxLayout(this);
  rows->addStretch();
  rows->addLayout(nameRow);
  rows->addSpacing(20);
  rows->addLayout(buttonRow);
  rows->addStretch();

  m_pLabName->setText(coreText(761));
  m_pBtnOK->setText(coreText(754));
  m_pBtnCancel->setText(coreText(755));
  connect(m_pBtnOK, &QToolButton::clicked, this, &QVModifyNameDialog::OnOkClicked);
  connect(m_pBtnCancel, &QToolButton::clicked, this, &QVModifyNameDialog::OnCancelClicked);
}

// The current name gets no exemption: with names A and B and current A, OK on the unchanged text
// is refused. A caller that renames an item leaves that item's own name out of the list.
void QVModifyNameDialog::setNameList(const QList<QString>& names, const QString& current) {
  m_names = names;
  m_pEditName->setText(current);
}

QString QVModifyNameDialog::getName() const { return m_pEditName->text(); }

void QVModifyNameDialog::OnOkClicked() {
  const QString name = m_pEditName->text();
  if (name.isEmpty()) {
    QVNotice::show(QVNoticeType::Success, coreText(287));
    return;
  }
  // The comparison is case-sensitive: with "Gate" in use, "gate" is accepted.
  if (m_names.contains(name)) {
    QVNotice::show(QVNoticeType::Success, coreText(286));
    return;
  }
  emit doneRequest(ResultAccepted, nullptr);
}

void QVModifyNameDialog::OnCancelClicked() { emit doneRequest(ResultCancelled, nullptr); }
