// The parameter pages of one family by key, the recording pages: record
// schedules, record settings and status, snapshots. Pages whose schema says
// everything are the engine's page itself; the others are classes of this
// folder with their hooks.
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/record/CaptureSet.h"
#include "wrapper/params/record/RecConfig.h"
#include "wrapper/params/record/RecInfo.h"
#include "wrapper/params/record/RecPlan.h"
#include "wrapper/params/record/RecPlanIPC.h"
#include "wrapper/params/record/RecPlanSmart.h"

namespace qvwrapper {

std::vector<ParamPageRow> RecordParamPages() {
  return {
      {519, "RecConfig", &NewParamPage<RecConfig>},
      {520, "RecPlan", &NewParamPage<RecPlan>},
      {585, "RecPlanSmart", &NewParamPage<RecPlanSmart>},
      {598, "CaptureSet", &NewParamPage<CaptureSet>},
      {599, "CaptureJh", &NewSchemaPage<599>},
      {702, "RecInfo", &NewParamPage<RecInfo>},
      {160825, "RecPlanIPC", &NewParamPage<RecPlanIPC>},
  };
}

}  // namespace qvwrapper
