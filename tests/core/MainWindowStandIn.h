// The main window as a page sees it through the service registry, for page
// tests: it counts the closes confirmed to it. Header only, so that tests
// of any page take it without the core's test library.
#pragma once

#include "core/services/QVServiceApis.h"

namespace qvtest {

class MainWindowStandIn : public QVMainWindowApi {
 public:
  QObject* windowObject() override { return nullptr; }
  void openSubWindow(int) override {}
  void closeConfirmed() override { ++closes; }
  int closes = 0;
};

}  // namespace qvtest
