// The rule pages whose geometry is a list of segments of four signed 16-bit
// coordinates ("RuleLine", and "RuleRect" of the human and face rules): the
// line-crossing and zone rules (566, 703), human and face detection (705,
// 706) and people counting (707). The devices mark a segment that is not
// drawn with a negative x1 and leave its other coordinates as they were; the
// answer gives such a segment as four zeros, so that the pages never draw
// it. Everything else is the schema's.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class RuleSegmentPage : public SchemaPage {
 public:
  explicit RuleSegmentPage(int32_t key);

 protected:
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
};

template <int32_t Key>
CParamBase* NewRuleSegmentPage() {
  auto* page = new RuleSegmentPage(Key);
  // It keeps the engine's save: a save text is read the engine's direct way.
  SchemaPage::NoteHooks(*page);
  return page;
}

}  // namespace qvwrapper
