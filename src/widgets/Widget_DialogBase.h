// The base of the program's dialogs; its two statics produce and read the
// stored-password form of account and device passwords.
#pragma once

#include <QDialog>
#include <QString>

class Widget_DialogBase : public QDialog {
  Q_OBJECT

 public:
  explicit Widget_DialogBase(QWidget* parent = nullptr);

  // The stored form of core/crypto/PasswordCipher.h (MEncrypt, MDecrypt).
  static QString MEncrypt(const QString& text);
  static QString MDecrypt(const QString& storedForm);
};
