// The rule pages whose geometry is a list of segments of four signed 16-bit
// coordinates ("RuleLine", and "RuleRect" of the human and face rules): the
// line-crossing and zone rules (566, 703), human and face detection (705,
// 706) and people counting (707). The devices mark a segment that is not
// drawn with a negative x1 and leave its other coordinates as they were; the
// answer gives such a segment as four zeros, so that the pages never draw
// it (on a copy of the block, so the answer is written straight from it and
// a save keeps the device's coordinates). Everything else is the schema's.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class RuleSegmentPage : public SchemaPage {
 public:
  explicit RuleSegmentPage(int32_t key);

 protected:
  const std::vector<uint8_t>& ShownItem(const std::vector<uint8_t>& item,
                                        std::vector<uint8_t>& scratch) const override;
};

template <int32_t Key>
CParamBase* NewRuleSegmentPage() {
  auto* page = new RuleSegmentPage(Key);
  // It keeps the engine's answer and save hooks: its answers are written and
  // its saves read the engine's direct way.
  SchemaPage::NoteHooks(*page);
  return page;
}

}  // namespace qvwrapper
