/*
 * Copies a login field by field, since a QObject cannot be copied itself; the ID goes along, so
 * the copy stands for the same table row.
 */
#include "user/history/QVDevForCMSLogin.h"

QVDevForCMSLogin::QVDevForCMSLogin(QObject* parent) : QObject(parent) {}

QVDevForCMSLogin::QVDevForCMSLogin(const QVDevForCMSLogin& other) : QObject(nullptr) { *this = other; }

QVDevForCMSLogin& QVDevForCMSLogin::operator=(const QVDevForCMSLogin& other) {
  if (this == &other) return *this;
  ID = other.ID;
  IP = other.IP;
  User = other.User;
  Password = other.Password;
  Port = other.Port;
  RemeberPwd = other.RemeberPwd;
  LastLogin = other.LastLogin;
  return *this;
}
