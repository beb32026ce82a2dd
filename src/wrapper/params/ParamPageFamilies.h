// The parameter pages by family, each family's rows in its own folder
// (alarm/, analytics/, record/, system/, video/, network/), so that the
// pages of one family are added there without touching the others. Adding a
// page: write its class (derived from CParamBase) in its family's folder,
// include it in the family's table and put NewParamPage<TheClass> in its
// row.
#pragma once

#include <vector>

#include "wrapper/param/ParamPageRegistry.h"

namespace qvwrapper {

// A key whose page class is not built yet: the base page answers every
// query "err" and every save failure, so the caller sees -1 and nothing
// reaches the device.
constexpr ParamPageFactory kNotBuilt = &NewParamPage<CParamBase>;

std::vector<ParamPageRow> AlarmParamPages();
std::vector<ParamPageRow> AnalyticsParamPages();
std::vector<ParamPageRow> RecordParamPages();
std::vector<ParamPageRow> SystemParamPages();
std::vector<ParamPageRow> VideoParamPages();
std::vector<ParamPageRow> NetworkParamPages();

}  // namespace qvwrapper
