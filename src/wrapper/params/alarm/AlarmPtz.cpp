#include "wrapper/params/alarm/AlarmPtz.h"

namespace qvwrapper {

AlarmPtz::AlarmPtz() : SchemaPage(*FindParamSchema(kKey)) {}

bool AlarmPtz::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                         ParamFault& fault) const {
  // The query's object is not a save: its table would have to be dropped
  // without a word.
  if (!root.isArray()) {
    fault = {"(root)", "not an array (a save takes the AllChData list)"};
    return false;
  }
  Json::Value wrapped(Json::objectValue);
  wrapped[schema().listKey] = root;
  return SchemaPage::ApplySave(wrapped, blocks, context, fault);
}

}  // namespace qvwrapper
