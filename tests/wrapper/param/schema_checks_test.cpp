// The parameter schema against what is built from it: every key of the page
// families' tables has its schema row under the same class, and the
// simulator keeps every message with the schema's sizes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "devsim/DevSimParamLayouts.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/ParamSchema.h"

using namespace qvwrapper;

namespace {

TEST(ParamSchemaChecks, EveryPageKeyHasItsRowUnderItsClass) {
  std::map<int32_t, std::string> table;
  for (const ParamPageRow& row : ParamPageTable())
    if (row.key != 429) table[row.key] = row.className;  // the JSON page carries no block
  std::map<int32_t, std::string> schema;
  for (const ParamPageSchema* s : ParamSchemas()) schema[s->key] = s->className;
  EXPECT_EQ(schema.size(), 93u);
  EXPECT_EQ(schema, table);
}

TEST(ParamSchemaChecks, SimulatorKeepsEveryMessageWithTheSchemasSizes) {
  std::map<uint32_t, devsim::SimParamLayout> sim;
  for (const devsim::SimParamLayout& l : devsim::SimParamLayouts()) sim[l.message] = l;
  for (const ParamPageSchema* s : ParamSchemas()) {
    if (s->shape == ParamShape::None) continue;
    SCOPED_TRACE(std::to_string(s->key) + " " + s->className);
    const auto it = sim.find(s->message);
    ASSERT_NE(it, sim.end());
    EXPECT_EQ(it->second.lead, s->leadSize);
    EXPECT_EQ(it->second.item, s->itemSize);
    EXPECT_EQ(it->second.capacity, s->capacity);
    EXPECT_EQ(it->second.perChannel, s->shape == ParamShape::List || s->shape == ParamShape::LeadList);
  }
}

}  // namespace
