// Slow work behind the busy dialog: it runs on a thread of its own while the
// interface thread keeps handling its events and shows the dialog, and the
// call returns only once the work has ended, also when the dialog was closed
// before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "widgets/QVBusyWork.h"
#include "widgets/WaitingDialog.h"
#include "widgets/WidgetTestServices.h"

namespace {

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
