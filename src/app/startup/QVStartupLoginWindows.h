// The start-up login step's real dialogs: the login dialog (the users'
// login body in the common dialog frame, its own title bar hidden), toasts
// through the notice service and error boxes. The first-run registration
// body belongs to the accounts administration, which this build does not
// yet have: its dialog answers "not completed" after an error box.
#pragma once

#include "app/startup/QVStartupLoginDialogs.h"

class QVStartupLoginWindows : public QVStartupLoginDialogs {
 public:
  Registration runRegistration() override;
  int runLogin(bool devicePage) override;
  void toast(const QString& text) override;
  void showError(const QString& text) override;
};
