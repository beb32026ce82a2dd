// Slow work behind the busy dialog: it runs on a thread of its own while the
// interface thread keeps handling its events and shows the dialog, and the
// call returns only once the work has ended, also when the dialog was closed
// before. The busy dialog of one owner: shown without a loop of its own or
// run modally, one at a time, ended by its owner or by the operator.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include <QPointer>
#include <QTest>

#include "widgets/QVBusyDialog.h"
#include "widgets/QVBusyWork.h"
#include "widgets/WaitingDialog.h"
#include "widgets/WidgetTestServices.h"

namespace {

TEST(BusyDialog, ShownCentredOnceAndGoneAtItsStop) {
  QWidget owner;
  QVBusyDialog busy;
  busy.stop();  // none: nothing happens
  QPointer<WaitingDialog> first = busy.show(&owner, QPoint(500, 400));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
  EXPECT_FALSE(first->hasCloseButton());
  EXPECT_TRUE(first->isAnimating());
  EXPECT_EQ(first->pos(), QVBusyDialog::topLeftFor(QPoint(500, 400), first->size()));
  EXPECT_EQ(busy.show(&owner, QPoint(10, 10)), first.data()) << "one at a time";
  busy.stop();
  EXPECT_TRUE(first.isNull()) << "stopped and destroyed at once";
  EXPECT_FALSE(busy.isShown());

  // The operator's Escape: forgotten, and a new one can show.
  QPointer<WaitingDialog> closed = busy.show(nullptr, QPoint(300, 300));
  QTest::keyClick(closed.data(), Qt::Key_Escape);
  QPointer<WaitingDialog> next = busy.show(nullptr, QPoint(300, 300));
  ASSERT_TRUE(next);
  EXPECT_NE(next.data(), closed.data());
  EXPECT_TRUE(next->isVisible());
  {
    QVBusyDialog owned;
    next = owned.show(nullptr, QPoint());
  }
  EXPECT_TRUE(next.isNull()) << "it goes with its owner";
}

TEST(BusyDialog, ARunningDialogEndsAtTheStopOrAtItsCloseButton) {
  QVBusyDialog busy;
  QPointer<WaitingDialog> running = busy.make(nullptr, WaitingDialog::WithoutClose, QPoint());
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(running && running->isVisible()) << "runs modally";
    busy.stop();
  });
  busy.exec();  // returns: the stop ended it
  EXPECT_FALSE(busy.isShown());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(running.isNull()) << "deleted once its exec ended";

  bool cancelled = false;
  WaitingDialog* cancellable = busy.make(nullptr, WaitingDialog::WithClose, QPoint());
  QObject::connect(cancellable, &WaitingDialog::canselProcessReq, [&] {
    cancelled = true;
    busy.stop();  // from inside the dialog's own button
  });
  QTimer::singleShot(0, [cancellable] {
    QTest::mouseClick(cancellable->findChild<QAbstractButton*>(QStringLiteral("closeBtn")), Qt::LeftButton);
  });
  busy.exec();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(busy.isShown());
}

WaitingDialog* shownBusyDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<WaitingDialog*>(w); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Waits, on the work's thread, until the interface thread has turned the
// flag (bounded: a run that blocks the interface thread would wait forever).
bool waitForInterface(const std::atomic<bool>& turned) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!turned.load() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return turned.load();
}

TEST(BusyWork, RunsOnItsOwnThreadWhileTheInterfaceShowsTheDialog) {
  qvtest::installWidgetServices();
  std::atomic<bool> turned{false};
  bool dialogShown = false;
  bool interfaceSeen = false;
  std::thread::id workThread;
  QTimer::singleShot(0, [&] {
    dialogShown = shownBusyDialog() != nullptr;
    turned = true;
  });
  QVBusyWork::run(nullptr, [&] {
    workThread = std::this_thread::get_id();
    interfaceSeen = waitForInterface(turned);
  });
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_TRUE(interfaceSeen) << "the interface thread handled its events while the work ran";
  EXPECT_TRUE(dialogShown) << "the busy dialog showed meanwhile";
  QApplication::processEvents();
  EXPECT_EQ(shownBusyDialog(), nullptr) << "and went with the work's end";
}

TEST(BusyWork, ReturnsOnlyOnceTheWorkEndedWhenTheDialogWasClosedBefore) {
  qvtest::installWidgetServices();
  std::atomic<bool> turned{false};
  std::atomic<bool> ended{false};
  QTimer::singleShot(0, [&] {
    if (WaitingDialog* dialog = shownBusyDialog()) dialog->reject();  // as Escape does
    QTimer::singleShot(0, [&] { turned = true; });
  });
  QVBusyWork::run(nullptr, [&] {
    waitForInterface(turned);
    ended = true;
  });
  EXPECT_TRUE(turned.load());
  EXPECT_TRUE(ended.load());
}

}  // namespace
