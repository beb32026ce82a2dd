// The body of the device ID code dialog: the ID as read-only text and as a
// QR code. It has no buttons and returns nothing.
#pragma once

#include <QString>

#include "widgets/Widget_DialogBase.h"

namespace Ui {
class Widget_QBarcode;
}

class Widget_QBarcode : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_QBarcode(QWidget* parent = nullptr);
  ~Widget_QBarcode() override;

  // Shows the ID in the text field and as the QR code.
  void InitWindows(QString id);

 private:
  Ui::Widget_QBarcode* ui = nullptr;
};
