#include "widgets/QVBusyDialog.h"

QVBusyDialog::~QVBusyDialog() { stop(); }

WaitingDialog* QVBusyDialog::make(QWidget* parent, WaitingDialog::Mode mode, QPoint centre) {
  // One the operator closed is going already, whatever its deletion.
  if (m_dialog && m_dialog->isVisible()) return m_dialog.data();
  if (m_dialog && !m_running) stop();
  auto* dialog = new WaitingDialog(parent, mode);
  if (!centre.isNull()) dialog->move(topLeftFor(centre, dialog->size()));
  dialog->Start();
  m_dialog = dialog;
  return dialog;
}

WaitingDialog* QVBusyDialog::show(QWidget* parent, QPoint centre) {
  if (m_dialog && m_dialog->isVisible()) return m_dialog.data();
  WaitingDialog* dialog = make(parent, WaitingDialog::WithoutClose, centre);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  dialog->activateWindow();
  return dialog;
}

void QVBusyDialog::exec() {
  if (!m_dialog || m_running) return;
  m_running = true;
  // QDialog::exec guards against its dialog being deleted while it runs.
  m_dialog->exec();
  m_running = false;
}

void QVBusyDialog::stop() {
  WaitingDialog* dialog = m_dialog.data();
  m_dialog = nullptr;
  if (!dialog) return;
  dialog->Stop();
  if (m_running) {
    // Its exec ends first; the end may come from inside the dialog's own
    // close button, so it goes later.
    dialog->done(0);
    dialog->deleteLater();
    return;
  }
  dialog->setParent(nullptr);
  delete dialog;
}
