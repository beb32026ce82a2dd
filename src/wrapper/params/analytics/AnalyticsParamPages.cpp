// The parameter pages of one family by key, the analytics pages: line-
// crossing and zone rules, objects left or lost, human and face detection,
// people counting, intrusion, red-vest and meter reading, the intelligent
// schedule, display and snapshot tuning. A page's class lives in this folder;
// until it exists its key is served by the base page (kNotBuilt).
#include "wrapper/params/ParamPageFamilies.h"

namespace qvwrapper {

std::vector<ParamPageRow> AnalyticsParamPages() {
  return {
      {522, "IntelligentPlan", kNotBuilt},
      {566, "PerimeterLine", kNotBuilt},
      {568, "GoodsLostLegacy", kNotBuilt},
      {703, "PerimeterZone", kNotBuilt},
      {705, "HumanDetection", kNotBuilt},
      {706, "FaceDetection", kNotBuilt},
      {707, "PeopleCrossCounting", kNotBuilt},
      {708, "ShowIntell", kNotBuilt},
      {724, "TypeMeterRecognition", kNotBuilt},
      {725, "IntrusionDetection", kNotBuilt},
      {726, "RedMantleDetection", kNotBuilt},
      {817, "TelbrixFD", kNotBuilt},
      {826, "IntelligentNewUser", kNotBuilt},
  };
}

}  // namespace qvwrapper
