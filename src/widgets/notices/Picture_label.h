// The toast's second text line: a press asks to open the toast's file and
// then goes on to the toast.
#pragma once

#include <QLabel>

class Picture_label : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void openFileReq();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
