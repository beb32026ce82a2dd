// The body that asks where new pictures come from: local picture files
// (m_nOption 0) or the device's own face pictures (1). Either button ends
// the frame with 1; the frame's close button leaves -1 and ends it with -1.
#pragma once

#include "widgets/Widget_DialogBase.h"

class QPushButton;

class AddOptionDialog : public Widget_DialogBase {
  Q_OBJECT

 public:
  enum Option { None = -1, LocalFiles = 0, DevicePictures = 1 };

  explicit AddOptionDialog(QWidget* parent = nullptr);

  // The dialog in a frame titled `title`, run modally: the option chosen,
  // None when the frame was closed.
  static int ask(const QString& title);

  int m_nOption = None;

  QPushButton* localButton() const { return m_pBtnLocal; }
  QPushButton* deviceButton() const { return m_pBtnCaptrue; }

 private:
  void choose(int option);

  QPushButton* m_pBtnLocal = nullptr;
  QPushButton* m_pBtnCaptrue = nullptr;
};
