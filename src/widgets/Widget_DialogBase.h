// The base of every dialog body: a plain widget holding a dialog's controls,
// run inside a Dialog_Base frame. A body never closes itself; it asks its
// frame to end (doneRequest) with a result code and, for 1, a result object.
// It also offers its bodies the stored-password form of device passwords.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include "widgets/ResultType.h"

class Widget_DialogBase : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_DialogBase(QWidget* parent = nullptr);
  // obj: the object the creator hands the body to edit (kept in m_pObj).
  Widget_DialogBase(QObject* obj, QWidget* parent);

  // Does nothing; no body needs more.
  virtual void closeResponse();

  // The stored form of core/crypto/PasswordCipher.h (device passwords;
  // operator passwords are kept as salted hashes, never in this form).
  static QString MEncrypt(const QString& text);
  static QString MDecrypt(const QString& storedForm);

 signals:
  // Ends the frame with r; result is kept by the frame only when r is 1.
  void doneRequest(ResultType r, QObject* result);
  // Disables (false) and enables again (true) the frame's close button, for
  // example while a request to a device is pending.
  void doneClose(bool flag);
  // Moves the frame by the offset (bodies whose frame hides its title bar).
  void moveMainWindowRequest(QPoint point);
  void setCloseBtnEnable(bool b);

 protected:
  // Draws the style sheet's background of the body.
  void paintEvent(QPaintEvent* event) override;

  QObject* m_pObj = nullptr;
};
