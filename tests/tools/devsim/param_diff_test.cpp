// Where two states of a parameter block differ: the item's bytes, each
// element's, and a size change, as the web pages' tests read a save.
#include <gtest/gtest.h>

#include "devsim/DevSimParamStore.h"

namespace {

using Changes = std::vector<std::pair<int, size_t>>;

TEST(ParamBlockDiff, NamesEveryChangedByte) {
  const devsim::ParamBlock before{{8, 0, 0, 0, 1, 2}, {{4, 0, 0, 0, 9}, {4, 0, 0, 0, 7}}};
  struct Case {
    const char* what;
    devsim::ParamBlock after;
    Changes changes;
  };
  const Case cases[] = {
      {"same", before, {}},
      {"item byte", {{8, 0, 0, 0, 1, 3}, before.list}, {{-1, 5}}},
      {"element byte", {before.item, {{4, 0, 0, 0, 9}, {4, 0, 0, 0, 8}}}, {{1, 4}}},
      {"both", {{8, 1, 0, 0, 1, 2}, {{4, 0, 0, 0, 0}, {4, 0, 0, 0, 7}}}, {{-1, 1}, {0, 4}}},
      {"element longer", {before.item, {{4, 0, 0, 0, 9, 1}, {4, 0, 0, 0, 7}}}, {{0, 5}}},
      {"element gone", {before.item, {{4, 0, 0, 0, 9}}}, {{1, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(devsim::ChangedBytes(before, c.after), c.changes) << c.what;
}

}  // namespace
