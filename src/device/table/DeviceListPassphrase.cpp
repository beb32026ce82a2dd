/*
 * Asks for a passphrase in one of two modes, for writing a device list or for reading one. The OK
 * button and the Return key in either field lead to accept, which refuses with a tip or ends the
 * dialog with ResultAccepted. No text travels with that result: the caller reads passphrase() and
 * leaveCredentialsOut() afterwards, so the body must still exist then.
 */
#include "device/table/DeviceListPassphrase.h"

#include <QToolTip>

#include "core/services/QVTextSource.h"
#include "ui_DeviceListPassphrase.h"

namespace {
constexpr int kPassphraseOkText = 768;
constexpr int kPassphraseCancelText = 151;
}  // namespace

DeviceListPassphrase::DeviceListPassphrase(Mode mode, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::DeviceListPassphrase), m_mode(mode) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Mydialogwidget"));
  ui->m_pLblPassphrase->setText(coreText(4600));
  ui->m_pLblRepeat->setText(coreText(4601));
  ui->m_pLeaveOut->setText(coreText(4602));
  ui->m_pBtnOk->setText(coreText(kPassphraseOkText));
  ui->m_pBtnCancel->setText(coreText(kPassphraseCancelText));
  ui->m_pBtnOk->setObjectName(QStringLiteral("tablebtn"));
  ui->m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
  ui->m_pBtnOk->setDefault(true);
  const bool exporting = mode == ForExport;
  ui->m_pLblRepeat->setVisible(exporting);
  ui->m_pRepeat->setVisible(exporting);
  ui->m_pLeaveOut->setVisible(exporting);
  // Only locks the two fields; what was typed stays in them and is back in use when the box is
  // cleared.
  connect(ui->m_pLeaveOut, &QCheckBox::toggled, this, [this](bool out) {
    ui->m_pPassphrase->setEnabled(!out);
    ui->m_pRepeat->setEnabled(!out);
  });
  connect(ui->m_pBtnOk, &QPushButton::clicked, this, &DeviceListPassphrase::accept);
  connect(ui->m_pPassphrase, &QLineEdit::returnPressed, this, &DeviceListPassphrase::accept);
  connect(ui->m_pRepeat, &QLineEdit::returnPressed, this, &DeviceListPassphrase::accept);
  connect(ui->m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
  ui->m_pPassphrase->setFocus();
}

DeviceListPassphrase::~DeviceListPassphrase() { delete ui; }

// With the credentials left out the result is an empty string, even if a passphrase was typed
// before the box was ticked.
QString DeviceListPassphrase::passphrase() const { return leaveCredentialsOut() ? QString() : ui->m_pPassphrase->text(); }

bool DeviceListPassphrase::leaveCredentialsOut() const { return m_mode == ForExport && ui->m_pLeaveOut->isChecked(); }

void DeviceListPassphrase::refuse(QWidget* field, const QString& text) {
  field->setFocus();
  QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

void DeviceListPassphrase::accept() {
  // An import, or an export without credentials, skips both checks. Otherwise seven characters are
  // refused and eight pass, and the length is tested before the repetition.
  if (m_mode == ForExport && !leaveCredentialsOut()) {
    if (ui->m_pPassphrase->text().size() < kMinChars) return refuse(ui->m_pPassphrase, coreText(4604));
    if (ui->m_pRepeat->text() != ui->m_pPassphrase->text()) return refuse(ui->m_pRepeat, coreText(4603));
  }
  emit doneRequest(ResultAccepted, nullptr);
}
