// The body of the about dialog: the application picture, the program's
// name, its version and, in editions that have one, a support contact. The
// title bar's user menu runs it in a Dialog_Base frame.
#pragma once

#include "widgets/Widget_DialogBase.h"

namespace Ui {
class Widget_About;
}

class Widget_About : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_About(QWidget* parent = nullptr);
  ~Widget_About() override;

  // The program's name from an executable path: the part after the last
  // "/", with every ".exe" removed.
  static QString programName(const QString& executablePath);

 private:
  Ui::Widget_About* ui;
};
