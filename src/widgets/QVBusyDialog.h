// The busy dialog of one owner (a page, a search, a job): made, centred and
// started in one place, shown either modal for the operator without an
// event loop of its own (show: the work that asked for it ends it with
// stop) or run modally (exec: returns when stop or, with a close button,
// the operator ends it). One at a time; the owner's destruction ends it.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>

#include "widgets/WaitingDialog.h"

class QWidget;

class QVBusyDialog {
 public:
  QVBusyDialog() = default;
  ~QVBusyDialog();
  QVBusyDialog(const QVBusyDialog&) = delete;
  QVBusyDialog& operator=(const QVBusyDialog&) = delete;

  // Makes and starts the dialog, centred on the global point (a null point
  // leaves it where its frame puts it), and keeps it; the one kept already
  // when it still shows. parent: the window it belongs to, or null.
  WaitingDialog* make(QWidget* parent, WaitingDialog::Mode mode, QPoint centre);
  // make without a close button, then shown application-modal and
  // activated; returns at once.
  WaitingDialog* show(QWidget* parent, QPoint centre);
  // Runs the kept dialog modally; returns when it has ended (at once
  // without one).
  void exec();
  // Ends the kept dialog, if any: it stops and goes (after its exec, when
  // one runs).
  void stop();

  WaitingDialog* dialog() const { return m_dialog.data(); }
  // Where a dialog of the size goes to be centred on the point (halves
  // rounded toward zero).
  static QPoint topLeftFor(QPoint centre, QSize size) {
    return centre - QPoint(size.width() / 2, size.height() / 2);
  }
  bool isShown() const { return !m_dialog.isNull(); }

 private:
  QPointer<WaitingDialog> m_dialog;
  bool m_running = false;  // inside exec
};
