// The program's combo box: its highlighted text is black in every colour
// group. The base of the file choice box and of the lists of the settings
// pages and account dialogs. (The application frame's class; it lives here
// because the widgets built on it sit below the frame.)
#pragma once

#include <QComboBox>

class QVXPComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit QVXPComboBox(QWidget* parent = nullptr);
};
