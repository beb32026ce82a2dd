// The face page's wait for a device's answer: a busy dialog (no close
// button) shown application-modal over the program, and a guard timer that
// ends the wait after 60 s when no answer comes. The dialog is shown, never
// run in a nested event loop: the request function returns at once and the
// answer ends the wait, so a page destroyed during a wait (its device
// deleted) has no function of its own still running. The dialog goes with
// the wait; Escape may close it early, and then the next request shows a
// new one.
#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
#include "widgets/WaitingDialog.h"

class FaceBusyWait : public QObject {
  Q_OBJECT

 public:
  static constexpr int kGuardMs = 60000;

  explicit FaceBusyWait(QObject* parent = nullptr);
  ~FaceBusyWait() override;

  // Shows the dialog and starts the guard; false (and nothing changes)
  // while a dialog is already showing.
  bool start();
  // Ends the wait: the guard stops and the dialog goes. Nothing without one.
  void stop();
  bool isWaiting() const { return bool(m_dialog); }

  WaitingDialog* dialog() const { return m_dialog; }
  QTimer* guard() const { return m_pGuard; }
  // Tests shorten the guard.
  void setGuardMs(int ms);

 signals:
  // The wait ended (answer, guard or page), once per started wait.
  void ended();

 private:
  QPointer<WaitingDialog> m_dialog;
  QTimer* m_pGuard = nullptr;
};
