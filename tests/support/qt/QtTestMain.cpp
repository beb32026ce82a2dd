// GoogleTest main for Qt tests: one QCoreApplication (a QApplication for
// tests of widgets) for the whole program, headless, so objects with timers,
// queued signals and posted events work.
#include <QCoreApplication>
#ifdef QV_TEST_WIDGETS_APP
#include <QApplication>
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Headless everywhere.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
#ifdef QV_TEST_WIDGETS_APP
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  return RUN_ALL_TESTS();
}
