// A modal busy dialog with a loading animation, run with exec() while the
// caller waits for the outcome of a long operation and deleted to close it.
#pragma once

#include <QDialog>

class QProgressBar;
class QToolButton;

class WaitingDialog : public QDialog {
  Q_OBJECT

 public:
  enum Mode { WithClose = 0, WithoutClose = 1 };

  WaitingDialog(QWidget* parent, int mode);

  // Starts the animation.
  void Start();
  // Stops the animation; only the first call does anything.
  void Stop();
  bool isAnimating() const { return m_animating; }
  bool hasCloseButton() const;

 private:
  QProgressBar* m_busy = nullptr;
  QToolButton* m_close = nullptr;
  bool m_animating = false;
  bool m_stopped = false;
};
