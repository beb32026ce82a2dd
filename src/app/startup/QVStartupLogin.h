// The login step of the start-up: in the complete edition the first-run
// registration of the administrator when there is no super user yet, and the
// automatic login of the last user who chose it; otherwise the login dialog.
#pragma once

class QVStartupLoginDialogs;

class QVStartupLogin {
 public:
  // 1: a user (or a device login) is logged in. 0: the operator cancelled.
  // -1: the administrator account could not be stored (an error was shown).
  // Unless 1, the database thread has been stopped.
  static int run(QVStartupLoginDialogs& dialogs);
};
