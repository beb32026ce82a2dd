/*
 * Shows a message with two buttons and reports the answer through doneRequest, which the
 * surrounding frame turns into its result code. Buttons and Return or Enter use the same signal,
 * without a result object.
 */
#include "widgets/dialogs/Widget_ConfirmBox.h"

#include <QKeyEvent>

#include "core/services/QVTextSource.h"
#include "ui_Widget_ConfirmBox.h"

namespace {
constexpr int kYesText = 315;
constexpr int kCancelText = 151;
}  // namespace

Widget_ConfirmBox::Widget_ConfirmBox(const QString& message, QWidget* parent, bool showCheckBox,
                                     const QString& checkBoxText)
    : Widget_DialogBase(parent), m_pUi(new Ui::Widget_ConfirmBox) {
  m_pUi->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  // Messages are the program's texts, or carry names of devices and files:
  // never read as rich text.
  m_pUi->m_pMsg->setTextFormat(Qt::PlainText);
  m_pUi->m_pMsg->setText(message);
  connect(m_pUi->m_pBtnYes, &QPushButton::clicked, this, &Widget_ConfirmBox::yesRequest);
  connect(m_pUi->m_pBtnCancel, &QPushButton::clicked, this, &Widget_ConfirmBox::cancelRequest);
  // Both buttons share this name from here on, so they can no longer be found by their form names.
  m_pUi->m_pBtnYes->setObjectName(QStringLiteral("tablebtn"));
  m_pUi->m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
  m_pUi->horizontalLayout->setSpacing(20);
  m_pUi->checkBox->setVisible(showCheckBox);
  if (showCheckBox) m_pUi->checkBox->setText(checkBoxText);
  InitText();
}

Widget_ConfirmBox::~Widget_ConfirmBox() { delete m_pUi; }

bool Widget_ConfirmBox::isChecked() const { return m_pUi->checkBox->isChecked(); }

void Widget_ConfirmBox::hideCancelBtn() { m_pUi->m_pBtnCancel->hide(); }

// Sets only the button texts; the message and the check box text stay as the constructor set them.
void Widget_ConfirmBox::InitText() {
  m_pUi->m_pBtnYes->setText(coreText(kYesText));
  m_pUi->m_pBtnCancel->setText(coreText(kCancelText));
}

void Widget_ConfirmBox::yesRequest() { emit doneRequest(ResultConfirmed, nullptr); }

// The same code as the frame's close button, so callers see both as one answer.
void Widget_ConfirmBox::cancelRequest() { emit doneRequest(ResultCancelled, nullptr); }

void Widget_ConfirmBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit doneRequest(ResultConfirmed, nullptr);
  // Escape is not handled here; it reaches the frame this way.
  event->ignore();  // the frame sees every key too
}
