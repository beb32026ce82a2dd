// The small busy indicator shown modally while the program waits for
// something slow: a rounded, half-transparent grey box with a turning
// picture, a text and, optionally, a close button with which the operator
// gives up. The code that shows it owns any time-out. It deletes itself when
// closed; owners keep a QPointer.
#pragma once

#include <QDialog>

class QMovie;
namespace Ui {
class WaitingDialog;
}

class WaitingDialog : public QDialog {
  Q_OBJECT

 public:
  enum Mode { WithClose = 0, WithoutClose = 1 };

  // mode 1 (WithoutClose) hides the close button; any other mode shows it.
  WaitingDialog(QWidget* parent, int mode);
  ~WaitingDialog() override;

  // Starts the animation (again).
  void Start();
  // Stops the animation; only the first call after a start does anything.
  void Stop();
  bool isAnimating() const;
  bool hasCloseButton() const;

 signals:
  // The operator pressed the close button; the dialog is closing.
  void canselProcessReq();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void on_closeBtn_clicked();

 private:
  Ui::WaitingDialog* m_pUi;
  QMovie* m_pMovie = nullptr;
  bool m_bStopped = true;
};
