// The body that asks where new compare pictures come from: option 0 local
// picture files, option 1 pictures of the device. OK ends the frame with 1
// (the body itself as the result), Cancel with -1. The device option stays
// disabled until the device picture picker is offered.
#pragma once

#include "widgets/Widget_DialogBase.h"

class QPushButton;
class QRadioButton;

class AddOptionDialog : public Widget_DialogBase {
  Q_OBJECT

 public:
  enum Option { LocalFiles = 0, DevicePictures = 1 };

  explicit AddOptionDialog(QWidget* parent = nullptr);

  int option() const;
  QRadioButton* localButton() const { return m_pRadLocal; }
  QPushButton* okButton() const { return m_pBtnOk; }

 private:
  QRadioButton* m_pRadLocal = nullptr;
  QRadioButton* m_pRadDevice = nullptr;
  QPushButton* m_pBtnOk = nullptr;
  QPushButton* m_pBtnCancel = nullptr;
};
