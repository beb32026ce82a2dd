// The QCoreApplication of a core fuzz target: made on the first input and
// kept for the whole run.
#pragma once

#include <QCoreApplication>

inline QCoreApplication* FuzzApplication() {
  static int argc = 1;
  static char name[] = "qv_core_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return &app;
}
