/*
 * Refuses every save of the page, logging the reason and returning kSaveFailed.
 */
#include "wrapper/params/analytics/ShowIntell.h"

namespace qvwrapper {

ShowIntell::ShowIntell() : SchemaPage(*FindParamSchema(kKey)) {}

int ShowIntell::SaveAll(const std::string& /*data*/) {
  LogRefusal({"(page)", "read only"});
  return kSaveFailed;
}

}  // namespace qvwrapper
