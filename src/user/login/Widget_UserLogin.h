// The login dialog, the body of a frame whose title bar the caller hides:
// account login against the client's operator accounts (page 0), device
// login straight to one device (page 1) and the forced change of a device's
// factory-default password (page 2). It ends with 1 after a successful
// login of either kind and with -1 when closed.
//
// Account passwords are checked only against the accounts' salted hashes. A
// remembered password is never read back: the field shows placeholder
// characters of its length, an unedited field logs in through the stored
// check, and the first edit clears it.
#pragma once

#include <functional>

#include <QJsonArray>
#include <QPoint>
#include <QStringList>
#include <memory>

#include "widgets/Widget_DialogBase.h"

class DataBaseWrap;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVComboBox;
class QVDevForCMSLogins;
class QVUser;
class SSToolButton;
class devBase;
class qvAccountTableModel;
class widget_ChangePwd;

class Widget_UserLogin : public Widget_DialogBase {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  Widget_UserLogin(QWidget* parent, bool switchUser, DataBaseWrap* db = nullptr);
  ~Widget_UserLogin() override;

  void setDefaultFouce();
  void lastLoginByDevice(bool byDevice);
  QStackedWidget* GetStackWidget() const { return m_stack; }
  bool IsAutoLogin() const;

  static constexpr int kProgressMs = 500;
  static constexpr int kLoginTimeoutMs = 60000;
  // The clock of the device login's time-out (monotonic milliseconds); an
  // empty one restores the steady clock. Tests drive it by hand.
  using Clock = std::function<qint64()>;
  static void setClock(Clock clock);

  // ---- For tests: the form and the timers -------------------------------------
  QVComboBox* accountNameBox() const { return m_EdtAccountName; }
  QLineEdit* accountPasswordField() const { return m_EdtAccountPwd; }
  QLabel* accountTips() const { return m_pLabTips; }
  QCheckBox* rememberPasswordBox() const { return m_pChkRememberPwd; }
  QCheckBox* autoLoginBox() const { return m_pChkAutoLogin; }
  QPushButton* accountLoginButton() const { return m_pBtnAccountLogin; }
  QAction* accountEyeAction() const { return m_accountEye; }
  QVComboBox* deviceAddressBox() const { return m_EdtDeviceIP; }
  QLineEdit* devicePortField() const { return m_EdtDevicePort; }
  QLineEdit* deviceUserField() const { return m_EdtDeviceName; }
  QLineEdit* devicePasswordField() const { return m_EdtDevicePwd; }
  QCheckBox* rememberDeviceBox() const { return m_pChkRemeber; }
  QLabel* deviceTips() const { return m_pLabDevTips; }
  QPushButton* deviceLoginButton() const { return m_pBtnDeviceLogin; }
  QPushButton* accountModeButton() const { return m_LBtnAcountLogin; }
  QPushButton* deviceModeButton() const { return m_LBtnDeviceLogin; }
  widget_ChangePwd* changePasswordPage() const { return m_changePwd; }
  QTimer* loginTimer() const { return m_loginTimer; }
  QTimer* progressTimer() const { return m_progressTimer; }
  const QStringList& rememberedNames() const { return m_names; }

 public slots:
  void loginResponse();
  void AccountloginResponse();
  void DeviceloginResponse();
  void cancelResponse();
  void openUrl(QString url);
  void OnLoginTypeChange();
  void ShowpassWord();
  void OnAccountNameChange(QString name);
  void OnAccountPwdEdit(QString str);
  void OnPwdReset(ResultType t, QObject* obj);
  void recvDevConnectStatus(int status, bool secondLogin);
  void OnDevComboxIndexChange(int index);
  void removeItemRspForDev(qint64 id);
  void OnTimeOut();
  void OnLoginTimeOut(bool bCancel = false);
  void OnUserComboxIndexChange(int index);
  void removeItemRspForUser(qint64 id);
  void OnDevLoginCancel(void* b);
  void recieveChangepwd(QString pwd);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  // Ends the device login once kLoginTimeoutMs have passed on the clock
  // since it began; asked on every progress tick and by the login timer.
  void checkLoginTime();
  void buildForm();
  QWidget* buildAccountPage();
  QWidget* buildDevicePage();
  void setTexts();
  void connectSignals();
  void fillRemembered();
  void fillAccountPassword();
  void setCurrentAccount(QVUser* account);
  void setDeviceFieldsEnabled(bool enabled);
  void updateHistoryAfterLogin();
  void logoutDevice();
  void writeLastLoginType(bool byDevice);

  DataBaseWrap* m_db;
  bool m_switch;
  std::unique_ptr<QVUser> m_curUser;
  QStringList m_names;
  QVDevForCMSLogins* m_history = nullptr;
  std::unique_ptr<QVDevForCMSLogins> m_ownHistory;  // when the registry has none
  bool m_pwdEdited = false;
  bool m_pwdFilled = false;  // the field holds the placeholder of a remembered password
  bool m_pwdReset = false;
  int m_cursorPos = -1;
  bool m_dragging = false;
  QPoint m_lastPos;
  int m_knownDev = 0;
  int m_dots = 0;
  QJsonArray m_devUsers;
  devBase* m_sdkDev = nullptr;

  QTimer* m_progressTimer;
  QTimer* m_loginTimer;
  qint64 m_loginStartMs = 0;  // on the login clock

  QFrame* m_loginFrame = nullptr;
  QLabel* m_pLabWhiteLogo = nullptr;
  QPushButton* m_LBtnAcountLogin = nullptr;
  QPushButton* m_LBtnDeviceLogin = nullptr;
  QLabel* m_productLabel = nullptr;
  SSToolButton* m_pBtnClose = nullptr;
  QStackedWidget* m_stack = nullptr;
  QLabel* m_LabAccountLogin = nullptr;
  QVComboBox* m_EdtAccountName = nullptr;
  QLineEdit* m_EdtAccountPwd = nullptr;
  QLabel* m_pLabTips = nullptr;
  QCheckBox* m_pChkRememberPwd = nullptr;
  QCheckBox* m_pChkAutoLogin = nullptr;
  QPushButton* m_pBtnAccountLogin = nullptr;
  QLabel* m_LabForgotPwd = nullptr;
  QLabel* m_LabDeviceLogin = nullptr;
  QVComboBox* m_EdtDeviceIP = nullptr;
  QLineEdit* m_EdtDevicePort = nullptr;
  QLineEdit* m_EdtDeviceName = nullptr;
  QLineEdit* m_EdtDevicePwd = nullptr;
  QCheckBox* m_pChkRemeber = nullptr;
  QLabel* m_pLabDevTips = nullptr;
  QPushButton* m_pBtnDeviceLogin = nullptr;
  widget_ChangePwd* m_changePwd = nullptr;
  QAction* m_accountEye = nullptr;
  QAction* m_deviceEye = nullptr;
};
