/*
 * Adapts the schema page's JSON in both directions. Answer lets the base page build the object and
 * then copies four values to a second spelling; ApplySave folds that spelling back into the first
 * on a copy of the request, so the base page meets only the underscore keys.
 */
#include "wrapper/params/network/NormalCloSto.h"

namespace qvwrapper {

namespace {

// The record's keys and the web pages' spelling of them.
constexpr const char* kSpellings[][2] = {
    {"key_0", "key0"}, {"key_1", "key1"}, {"secret_0", "secret0"}, {"secret_1", "secret1"}};

}  // namespace

NormalCloSto::NormalCloSto() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value NormalCloSto::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value answer = SchemaPage::Answer(blocks, context);
  for (const auto& spelling : kSpellings) answer[spelling[1]] = answer[spelling[0]];
  return answer;
}

bool NormalCloSto::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                             ParamFault& fault) const {
  if (!root.isObject()) return SchemaPage::ApplySave(root, blocks, context, fault);
  Json::Value taken = root;
  for (const auto& spelling : kSpellings) {
    // With key_0 "a" and key0 "b", "a" is saved; key0 counts only when key_0 is missing or null.
    if (taken[spelling[0]].isNull() && !taken[spelling[1]].isNull()) taken[spelling[0]] = taken[spelling[1]];
    taken.removeMember(spelling[1]);
  }
  return SchemaPage::ApplySave(taken, blocks, context, fault);
}

}  // namespace qvwrapper
