/*
 * Lets a save name a port in the upper half of the 16-bit range although the record's field is
 * signed. ApplySave rewrites just that value in a copy and leaves the rest to the base page.
 */
#include "wrapper/params/network/EPlatform.h"

namespace qvwrapper {

namespace {

constexpr const char* kRemotePort = "remotePort";
constexpr int64_t kPortTop = 0xFFFF;
constexpr int64_t kSignedTop = 0x7FFF;

}  // namespace

EPlatform::EPlatform() : ChannelMaskRecordPage(kKey, false) {}

bool EPlatform::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                          ParamFault& fault) const {
  if (!root.isObject()) {
    fault = {"(root)", "not an object"};
    return false;
  }
  const Json::Value& port = root[kRemotePort];
  // Absent, non-integer and out-of-range values pass on unchanged, for the base page to judge.
  if (!port.isIntegral() || port.asInt64() <= kSignedTop || port.asInt64() > kPortTop)
    return ChannelMaskRecordPage::ApplySave(root, blocks, context, fault);
  Json::Value signedPort = root;
  // Subtracting 65536 keeps the low 16 bits: 40000 (0x9C40) becomes -25536.
  signedPort[kRemotePort] = Json::Int(port.asInt64() - (kPortTop + 1));
  return ChannelMaskRecordPage::ApplySave(signedPort, blocks, context, fault);
}

}  // namespace qvwrapper
