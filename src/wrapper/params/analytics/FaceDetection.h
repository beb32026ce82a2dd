// Page 706, the face detection rules: a rule segment page that also
// answers the factory defaults of a chosen kind (request type 900 with
// {"defaultKind": n}), the frontal-view (873) or multi-view (874) defaults
// of the same block layout, for the configuration pages' default buttons.
// Any other kind, a missing one included, answers "err" and asks the
// device nothing: the device would be asked for an arbitrary message under
// this layout. Like every factory-default query it leaves the device's
// cached blocks alone; a later save still writes over the current values.
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/params/analytics/RuleSegmentPage.h"

namespace qvwrapper {

class FaceDetection : public RuleSegmentPage {
 public:
  static constexpr int32_t kKey = 706;
  static constexpr uint32_t kFrontalDefaults = 873;
  static constexpr uint32_t kMultiViewDefaults = 874;

  FaceDetection() : RuleSegmentPage(kKey) {}

  using RuleSegmentPage::QueryAll;
  std::string QueryAll(const std::string& data) override;
};

}  // namespace qvwrapper
