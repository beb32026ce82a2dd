/*
 * Moves a widget between its stacked widget and a window of its own; the two functions are meant
 * to be called as a pair.
 */
#include "widgets/controls/WholeScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

void showOverWholeScreen(QWidget* part, QStackedWidget* from) {
  from->removeWidget(part);
  part->setParent(nullptr);
  part->setWindowFlags(Qt::BypassWindowManagerHint);
  // The part is already detached here; otherwise it would be hidden together with this window.
  from->window()->hide();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect();
  part->setGeometry(0, 0, area.width(), area.height());
  part->move(0, 0);
  part->showMaximized();
  part->show();
  part->activateWindow();
  part->raise();
  part->setFocus(Qt::OtherFocusReason);
}

void returnFromWholeScreen(QWidget* part, QStackedWidget* to) {
  part->showNormal();
  part->setParent(to);
  part->setWindowFlags(Qt::WindowFlags());
  // The part goes to the end of the stack, so its index may differ from before.
  to->addWidget(part);
  to->window()->show();
}
