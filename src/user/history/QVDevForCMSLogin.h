// One remembered device login: the address or ID as typed, port, device
// user, password and whether the password is filled in again, and whether
// this device was logged in to last. The password is plain text in memory
// only; the table keeps it enciphered, and only while RemeberPwd is set.
#pragma once

#include <QObject>
#include <QString>

class QVDevForCMSLogin : public QObject {
  Q_OBJECT

 public:
  explicit QVDevForCMSLogin(QObject* parent = nullptr);
  // The copy has no parent.
  QVDevForCMSLogin(const QVDevForCMSLogin& other);
  QVDevForCMSLogin& operator=(const QVDevForCMSLogin& other);

  qint64 ID = 0;
  QString IP;
  QString User;
  QString Password;
  int Port = 0;
  bool RemeberPwd = false;
  bool LastLogin = false;
};
