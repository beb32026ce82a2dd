// The frame of every dialog: a frameless top-level dialog with its own title
// bar that runs a body (a Widget_DialogBase, or a QFileDialog) modally. The
// body asks the frame to end with a result code; exec() returns it, and with
// 1 the body's result object is in m_pOut. Counted frames are counted in
// m_wincount, which the alarm list reads (no alarm pop-up while a counted
// frame is open).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>

#include "widgets/ResultType.h"

class Dialog_TitleBar;
namespace Ui {
class Dialog_Base;
}

class Dialog_Base : public QDialog {
  Q_OBJECT

 public:
  // The body becomes the frame's child and goes with it; callers pass the
  // title as a language text, usually no parent, counted and style 0.
  Dialog_Base(QWidget* mainWidget, const QString& title, QWidget* parent = nullptr, bool counted = true,
              int titleStyle = 0);
  ~Dialog_Base() override;

  QWidget* getMainWidget() const { return m_pMainWidget; }
  Dialog_TitleBar* getDialogTitle() const { return m_pTitleBar; }
  void setDialogTitle(const QString& title);
  void hideBtnInfo();
  void setWindowStaysOnTopHint(bool on);
  // True: the title bar's maximise button maximises and restores the frame.
  void setMaxOrMinEnable(bool enable);
  // Shows or hides the title bar's close button.
  void setCloseEnabled(bool enabled);

  // The result object of a body that ended with 1 (null otherwise).
  QObject* m_pOut = nullptr;
  // Counted frames alive in the process (main thread only).
  static int m_wincount;

 signals:
  // Every end but the standard rejection announces itself first, for owners
  // of frames run without exec().
  void sendCloseReq();

 public slots:
  // The title bar's close button: ends with -1.
  void closeDialog();
  void maxOrRestoredRespone(bool maximise);

 protected:
  // Escape: as the close button while that is enabled (never 0, which
  // confirmation bodies send for Yes).
  void reject() override;

 private slots:
  void closeDialog(int r);
  void MoveWindow(QPoint point);
  void doneResponse(ResultType r, QObject* out);
  void OnChangeDialogSize(int mode);

 private:
  bool m_bCounted;
  QRect m_normalGeometry;
  Ui::Dialog_Base* m_pUi;
  QWidget* m_pMainWidget;
  Dialog_TitleBar* m_pTitleBar;
};
