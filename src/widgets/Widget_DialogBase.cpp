/*
 * Gives dialog bodies a kept object pointer, static access to the password cipher and a background
 * drawn through the current style.
 */
#include "widgets/Widget_DialogBase.h"

#include <QPainter>
#include <QStyleOption>

#include "core/crypto/PasswordCipher.h"

Widget_DialogBase::Widget_DialogBase(QWidget* parent) : QWidget(parent) {}

Widget_DialogBase::Widget_DialogBase(QObject* obj, QWidget* parent) : QWidget(parent), m_pObj(obj) {}

void Widget_DialogBase::closeResponse() {}

// The leading :: selects the free function; without it the member would call itself without end.
QString Widget_DialogBase::MEncrypt(const QString& text) { return ::MEncrypt(text); }

QString Widget_DialogBase::MDecrypt(const QString& storedForm) { return ::MDecrypt(storedForm); }

void Widget_DialogBase::paintEvent(QPaintEvent* /*event*/) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
