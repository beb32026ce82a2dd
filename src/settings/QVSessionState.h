// The running session's state, one value each for the whole process: the
// login mode (0 account login, 1 device login), which the settings read to
// choose their folders, and whether the main window closes for a logout (no
// question, and the program starts again). Readable from any thread.
#pragma once

class QVSessionState {
 public:
  static constexpr int kAccountLogin = 0;
  static constexpr int kDeviceLogin = 1;

  static int loginType();
  static void setLoginType(int type);

  static bool simpleLogout();
  static void setSimpleLogout(bool logout);
};
