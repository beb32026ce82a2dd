// The parameter pages of one family by key, the analytics pages: line-
// crossing and zone rules, objects left or lost, human and face detection,
// people counting, intrusion, red-vest and meter reading, the intelligent
// schedule, display and snapshot tuning. Pages whose schema says everything
// are the engine's page itself; the others are classes of this folder with
// their hooks.
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/analytics/FaceDetection.h"
#include "wrapper/params/analytics/GoodsLostLegacy.h"
#include "wrapper/params/analytics/IntelligentNewUser.h"
#include "wrapper/params/analytics/IntelligentPlan.h"
#include "wrapper/params/analytics/IntrusionDetection.h"
#include "wrapper/params/analytics/RuleSegmentPage.h"
#include "wrapper/params/analytics/ShowIntell.h"

namespace qvwrapper {

std::vector<ParamPageRow> AnalyticsParamPages() {
  return {
      {522, "IntelligentPlan", &NewParamPage<IntelligentPlan>},
      {566, "PerimeterLine", &NewRuleSegmentPage<566>},
      {568, "GoodsLostLegacy", &NewParamPage<GoodsLostLegacy>},
      {703, "PerimeterZone", &NewRuleSegmentPage<703>},
      {705, "HumanDetection", &NewRuleSegmentPage<705>},
      {706, "FaceDetection", &NewParamPage<FaceDetection>},
      {707, "PeopleCrossCounting", &NewRuleSegmentPage<707>},
      {708, "ShowIntell", &NewParamPage<ShowIntell>},
      {724, "TypeMeterRecognition", &NewSchemaPage<724>},
      {725, "IntrusionDetection", &NewParamPage<IntrusionDetection>},
      {726, "RedMantleDetection", &NewSchemaPage<726>},
      {817, "TelbrixFD", &NewSchemaPage<817>},
      {826, "IntelligentNewUser", &NewParamPage<IntelligentNewUser>},
  };
}

}  // namespace qvwrapper
