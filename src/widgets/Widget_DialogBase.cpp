#include "widgets/Widget_DialogBase.h"

#include "core/crypto/PasswordCipher.h"

Widget_DialogBase::Widget_DialogBase(QWidget* parent) : QDialog(parent) {}

QString Widget_DialogBase::MEncrypt(const QString& text) { return ::MEncrypt(text); }

QString Widget_DialogBase::MDecrypt(const QString& storedForm) { return ::MDecrypt(storedForm); }
