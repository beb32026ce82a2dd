/*
 * Runs one wait at a time: start shows the dialog and arms the guard, and stop takes both down. A
 * timeout passes through the same stop as an answer does.
 */
#include "face/page/FaceBusyWait.h"

#include <QTimer>

#include "face/FaceLog.h"
#include "widgets/WaitingDialog.h"

FaceBusyWait::FaceBusyWait(QObject* parent) : QObject(parent), m_pGuard(new QTimer(this)) {
  m_pGuard->setInterval(kGuardMs);
  connect(m_pGuard, &QTimer::timeout, this, [this] {
    qCInfo(lcFace) << "face page: no answer within" << m_pGuard->interval() << "ms; the wait ends";
    stop();
  });
}

FaceBusyWait::~FaceBusyWait() {
  m_pGuard->stop();
  delete m_dialog.data();
}

void FaceBusyWait::setGuardMs(int ms) { m_pGuard->setInterval(ms); }

bool FaceBusyWait::start() {
  if (m_dialog) return false;
  auto* dialog = new WaitingDialog(nullptr, WaitingDialog::WithoutClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  m_dialog = dialog;
  dialog->Start();
  m_pGuard->start();
  dialog->show();
  return true;
}

void FaceBusyWait::stop() {
  // The guard stops even when the dialog has already gone.
  m_pGuard->stop();
  if (!m_dialog) return;
  WaitingDialog* dialog = m_dialog;
  // Cleared before ended is emitted, so a receiver sees no wait running and can start the next
  // one.
  m_dialog = nullptr;
  dialog->Stop();
  dialog->hide();
  dialog->deleteLater();
  emit ended();
}
