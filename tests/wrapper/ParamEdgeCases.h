// The parameter pages' edge cases as tables: each row named, marked when
// the page does the sound thing instead of what the pages did (mended),
// run in turn under its name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wraptest {

struct ParamEdgeCase {
  const char* name;
  bool mended;
  std::function<void()> run;
};

inline void RunEdgeCases(const std::vector<ParamEdgeCase>& cases) {
  for (const ParamEdgeCase& c : cases) {
    SCOPED_TRACE(std::string(c.mended ? "[mended] " : "") + c.name);
    c.run();
  }
}

}  // namespace wraptest
