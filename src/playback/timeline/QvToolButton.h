// A borderless tool button that reports itself when pressed: the time
// line's per-window menu buttons.
#pragma once

#include <QToolButton>

class QvToolButton : public QToolButton {
  Q_OBJECT

 public:
  explicit QvToolButton(QWidget* parent = nullptr);

 signals:
  void clicked(QvToolButton* toolButton);

 public slots:
  void clickResponse();

 protected:
  // Reports the press and keeps it from the base class.
  void mousePressEvent(QMouseEvent* event) override;
};
