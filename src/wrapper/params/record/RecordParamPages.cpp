// The parameter pages of one family by key, the recording pages: record
// schedules, record settings and status, snapshots. A page's class lives in
// this folder; until it exists its key is served by the base page
// (kNotBuilt).
#include "wrapper/params/ParamPageFamilies.h"

namespace qvwrapper {

std::vector<ParamPageRow> RecordParamPages() {
  return {
      {519, "RecConfig", kNotBuilt},
      {520, "RecPlan", kNotBuilt},
      {585, "RecPlanSmart", kNotBuilt},
      {598, "CaptureSet", kNotBuilt},
      {599, "CaptureJh", kNotBuilt},
      {702, "RecInfo", kNotBuilt},
      {160825, "RecPlanIPC", kNotBuilt},
  };
}

}  // namespace qvwrapper
