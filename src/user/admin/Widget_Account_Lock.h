// The lock bar: it stands in for a window's title bar while the client is
// locked. The main window's bar takes the password of the logged-in user (in
// device-login mode that of the device) and unlocks every window; other
// windows show only the picture. Wrong passwords count towards a back-off
// that survives a restart (QVAttemptBackoff "unlock"). The bar also moves
// its window while the title bar is hidden.
#pragma once

#include <QPoint>
#include <QString>

#include "widgets/Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Widget_Account_Lock : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_Account_Lock(QWidget* parent = nullptr);

  void ClearPwd();
  void ShowPicOnly();

  QLineEdit* passwordField() const { return m_pEdtPassword; }
  QPushButton* loginButton() const { return m_pBtnLogin; }
  // The text of the last tool tip a failed attempt showed.
  QString lastTip() const { return m_lastTip; }

 signals:
  void UnlockApp();
  void moveWindowRequest(QPoint offset);

 public slots:
  void login();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setStyle();
  void InitText();
  bool passwordMatches(const QString& typed) const;
  void showTip(const QString& text);

  QLabel* m_pLabPic;
  QLabel* m_label2;
  QLineEdit* m_pEdtPassword;
  QPushButton* m_pBtnLogin;
  QPoint m_lastPos;
  QPoint m_curPos;
  bool m_pressed = false;
  QString m_lastTip;
};
