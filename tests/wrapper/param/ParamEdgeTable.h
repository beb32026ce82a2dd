// The parameter pages' edge cases as tables: one row per case, marked
// "mended" where the page does the sound thing instead of what the pages
// did, each run under its name so that a failure says which row.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wraptest {

struct EdgeCase {
  const char* name;
  bool mended;
  std::function<void()> run;
};

inline void RunTable(const std::vector<EdgeCase>& cases) {
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::string(c.mended ? "[mended] " : "") + c.name);
    c.run();
  }
}

}  // namespace wraptest
