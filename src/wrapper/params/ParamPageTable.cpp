// The parameter pages by key: the frame's JSON page (429) and the rows of
// every page family (ParamPageFamilies.h).
#include "wrapper/param/JsonPage.h"
#include "wrapper/params/ParamPageFamilies.h"

namespace qvwrapper {

const std::vector<ParamPageRow>& ParamPageTable() {
  static const std::vector<ParamPageRow> kRows = [] {
    std::vector<ParamPageRow> rows = {{429, "JsonPage", &NewParamPage<JsonPage>}};
    for (const std::vector<ParamPageRow>& family :
         {AlarmParamPages(), AnalyticsParamPages(), RecordParamPages(), SystemParamPages(), VideoParamPages(),
          NetworkParamPages()})
      rows.insert(rows.end(), family.begin(), family.end());
    return rows;
  }();
  return kRows;
}

}  // namespace qvwrapper
