// The dialogs of the start-up login step: the first-run registration of the
// administrator, the login dialog, a toast and an error box. The program
// shows the real ones; tests answer them.
#pragma once

#include <QString>

class QVStartupLoginDialogs {
 public:
  struct Registration {
    int result = -1;        // 1 completed, anything else cancelled
    bool loginAfter = false;  // the dialog's log-in-after-registration check box
    QString password;       // the password typed (hashed before it is stored)
    // The dialog stored the administrator itself (with its security answers)
    // and logged it in when loginAfter: nothing is left to store.
    bool stored = false;
  };

  virtual ~QVStartupLoginDialogs() = default;
  // The dialog titled "Initialization", kept on top.
  virtual Registration runRegistration() = 0;
  // The login dialog, application-modal and on top; devicePage: opened on
  // its device-login page. 1 when the login succeeded.
  virtual int runLogin(bool devicePage) = 0;
  virtual void toast(const QString& text) = 0;
  virtual void showError(const QString& text) = 0;
};
