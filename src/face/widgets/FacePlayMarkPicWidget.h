// The event picture of the face page's small player: the common picture
// area with the play mark over the picture (the skin picture
// "file/video_playBtn", 38 x 38, centred) while the mark is on, and a dark
// fill when it holds no bytes at all. The mark's picture is read once for
// all widgets.
#pragma once

#include "widgets/picture/QVFacePicWidget.h"

class FacePlayMarkPicWidget : public QVFacePicWidget {
  Q_OBJECT

 public:
  static constexpr int kMarkSize = 38;

  explicit FacePlayMarkPicWidget(QWidget* parent = nullptr);

  // Where the mark goes in a widget of the size: a 38 x 38 square whose
  // top-left corner is the centre less 19, halves rounded toward zero.
  static QRect markRect(const QSize& size);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
