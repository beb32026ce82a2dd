// The start-up step of the first run: when the complete version has no
// super user, the registration wizard runs in its frame ("Initialization");
// its Finish has written the account "admin" and the security answers. Then
// the accounts are reloaded with the administrator as current user, logged
// in when the operator asked for it, and the name is remembered for the
// login dialog.
#pragma once

class DataBaseWrap;
class qvAccountTableModel;

class QVSuperUserSetup {
 public:
  enum Outcome {
    NotNeeded,   // not the complete version, or a super user exists
    Cancelled,   // the frame was closed: the application ends
    Registered,  // the login dialog follows
    LoggedIn,    // the main window follows with the administrator logged in
  };

  // db null: the process-wide database.
  static Outcome run(qvAccountTableModel* accounts, DataBaseWrap* db = nullptr);
};
