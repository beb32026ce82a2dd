// GoogleTest main for Qt tests: one QCoreApplication for the whole program,
// headless, so objects with timers, queued signals and posted events work.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Headless everywhere; a later QApplication-based main keeps the same rule.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
