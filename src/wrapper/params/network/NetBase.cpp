/*
 * Joins three device records into one JSON object and saves them as three separate messages. A
 * query runs the base page for the main record, then QueryPart adds each further part and fills
 * its cache. SaveAll needs those caches: it lays the new values over copies, checks them all,
 * sends the copies one by one and stores each back only when the device took it. ApplySave narrows
 * the main record's keys first, so account texts of groups that were not chosen never reach the
 * block.
 */
#include "wrapper/params/network/NetBase.h"

#include <utility>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {

constexpr int kSdkDone = 1;
constexpr int kSdkNoRight = 2;
// Byte offsets within the main record's block, read directly where the code needs the cached
// value.
constexpr uint32_t kUseIpv6At = 265;
constexpr uint32_t kNetworkModeAt = 24;

constexpr const char* kPppoeTexts[] = {"PPPOEuser", "Password"};
constexpr const char* k3gTexts[] = {"APN", "DialCode", "WirelessUser", "WirelessPwd", "User3G", "Pwd3G"};
constexpr const char* kWirelessTexts[] = {"WirelessUser", "WirelessPwd"};
constexpr const char* kSwitchGroup[] = {"switchNetMask", "switchGateWay"};

enum class AccountGroup { None, Pppoe, Mobile, Wireless };

int64_t IntegerOr(const Json::Value& v, int64_t fallback) { return v.isIntegral() ? v.asInt64() : fallback; }

// Writes the block's length into its first word; a block too short for that word, such as an empty
// one, is left alone.
void StampSize(std::vector<uint8_t>& block) {
  if (block.size() >= 4) WirePutU32(block.data(), uint32_t(block.size()));
}

}  // namespace

NetBase::NetBase() : SchemaPage(*FindParamSchema(kKey)) {}

bool NetBase::QueryPart(const ParamPagePart& part, ParamTransport& transport, Json::Value& answer) {
  ParamCacheSet::Lease cache = Caches().Acquire(part.message);
  ParamQueryRequest request;
  request.message = part.message;
  request.leadSize = part.leadSize;
  ParamQueryReply reply;
  // Only values the device gave: a refusal brings a zeroed record, no values.
  if (transport.Query(request, reply) != kSdkDone) return false;
  // Reached only on success, so a refused query leaves the part's earlier cached record in place
  // for SaveAll.
  cache->valid = true;
  cache->lead = std::move(reply.lead);
  cache->items.clear();
  ParamCodecContext context;
  // Shapes the JSON only; the cache keeps the record as the reply brought it.
  context.clearSecrets = clear_secrets();
  BlockToJson(cache->lead.data(), cache->lead.size(), part.leadFields, part.leadFieldCount, context, answer);
  return true;
}

std::string NetBase::QueryAll(bool defaults) {
  const std::string base = SchemaPage::QueryAll(defaults);
  Json::Value answer;
  // Error answers are not JSON objects to extend, so they go back as they are and the parts are
  // not asked.
  if (base == kErr || base == kNoRight || !ParseJsonText(base.c_str(), answer)) return base;
  SdkParamTransport sdk(connection());
  ParamTransport& transport = Transport(sdk);
  // The current IPv6 and RTSP values also beside the factory defaults.
  for (uint32_t message : {kIpv6Message, kRtspMessage})
    if (const ParamPagePart* part = FindParamPart(schema(), message)) QueryPart(*part, transport, answer);
  return WriteFastJsonText(answer);
}

bool NetBase::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                        ParamFault& fault) const {
  if (!root.isObject()) {
    fault = {"(root)", "not an object"};
    return false;
  }
  // A copy, because keys are taken out below and the caller's object must stay whole for the other
  // two records.
  Json::Value chosen = root;
  // A save that does not name "NetworkMode" is judged by the mode the device last reported.
  const uint8_t cachedMode = blocks.lead.size() > kNetworkModeAt ? blocks.lead[kNetworkModeAt] : 0;
  const int64_t mode = IntegerOr(root["NetworkMode"], cachedMode);
  const int64_t page = IntegerOr(root["curPage"], 0);
  AccountGroup group = AccountGroup::None;
  // The tests run top down and the first hit wins: mode 0 with page 2 gives Mobile, and page 1
  // gives Pppoe even when the mode is 3.
  if (mode == 1 || page == 1)
    group = AccountGroup::Pppoe;
  else if (mode == 3 || page == 2)
    group = AccountGroup::Mobile;
  else if (mode == 4 || page == 3)
    group = AccountGroup::Wireless;
  auto keep = [&](const char* key) {
    auto in = [key](const auto& list) {
      // Compared as strings, since equal texts in two tables need not share an address.
      for (const char* k : list)
        if (std::string(k) == key) return true;
      return false;
    };
    switch (group) {
      case AccountGroup::Pppoe:
        return in(kPppoeTexts);
      case AccountGroup::Mobile:
        return in(k3gTexts);
      case AccountGroup::Wireless:
        return in(kWirelessTexts);
      case AccountGroup::None:
        break;
    }
    return false;
  };
  for (const char* key : kPppoeTexts)
    if (!keep(key)) chosen.removeMember(key);
  // This table also holds the two wireless texts, so one pass covers both groups: Wireless keeps
  // "WirelessUser" and "WirelessPwd" and loses the other four. With no group chosen, all of them
  // go.
  for (const char* key : k3gTexts)
    if (!keep(key)) chosen.removeMember(key);
  if (!root.isMember("switchIPAddr") || root["switchIPAddr"].isNull())
    for (const char* key : kSwitchGroup) chosen.removeMember(key);
  return SchemaPage::ApplySave(chosen, blocks, context, fault);
}

int NetBase::SaveAll(const std::string& data) {
  Json::Value root;
  if (data == "null" || !ParseJsonText(data.c_str(), root)) {
    LogRefusal({"(text)", "does not parse"});
    return kSaveFailed;
  }
  const ParamPagePart* rtspPart = FindParamPart(schema(), kRtspMessage);
  const ParamPagePart* ipv6Part = FindParamPart(schema(), kIpv6Message);
  if (rtspPart == nullptr || ipv6Part == nullptr) return kSaveFailed;
  SdkParamTransport sdk(connection());
  ParamTransport& transport = Transport(sdk);
  ParamCacheSet::Lease base = Caches().Acquire(Message());
  ParamCacheSet::Lease rtsp = Caches().Acquire(kRtspMessage);
  ParamCacheSet::Lease ipv6 = Caches().Acquire(kIpv6Message);
  // Whole records are sent, so the bytes the caller does not name must come from an earlier query.
  if (!base->valid || !rtsp->valid) {
    LogRefusal({"(page)", "no query of this device since its login"});
    return kSaveFailed;
  }
  // Taken from the cache, not from the saved object: a save that switches IPv6 on still goes by
  // the old value, and message 600 first joins the save after it.
  const bool useIpv6 = base->lead.size() > kUseIpv6At && base->lead[kUseIpv6At] != 0;
  if (useIpv6 && !ipv6->valid) {
    LogRefusal({"(page)", "no IPv6 settings read since the login"});
    return kSaveFailed;
  }
  // Working on copies means a refused value or a failed send leaves the cache matching what the
  // device last gave or took.
  ParamCache baseCopy = *base, rtspCopy = *rtsp, ipv6Copy = *ipv6;
  ParamCodecContext context;
  ParamFault fault;
  // Every value is checked before anything goes out.
  bool taken = ApplySave(root, baseCopy, context, fault) &&
               JsonToBlock(root, rtspPart->leadFields, rtspPart->leadFieldCount, context, rtspCopy.lead.data(),
                           rtspCopy.lead.size(), fault);
  if (taken && useIpv6)
    taken = JsonToBlock(root, ipv6Part->leadFields, ipv6Part->leadFieldCount, context, ipv6Copy.lead.data(),
                        ipv6Copy.lead.size(), fault);
  if (!taken) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  StampSize(baseCopy.lead);
  StampSize(rtspCopy.lead);
  StampSize(ipv6Copy.lead);
  const int rtspResult = transport.Save(kRtspMessage, &rtspCopy.lead, {});
  if (rtspResult == kSdkNoRight) return kSaveNoRight;
  // Any other failure here does not stop the next messages, but it does keep the final answer from
  // being done.
  if (rtspResult == kSdkDone) *rtsp = std::move(rtspCopy);
  const int baseResult = transport.Save(Message(), &baseCopy.lead, {});
  if (baseResult == kSdkDone) *base = std::move(baseCopy);
  // Preset to done so that a message not sent does not count against the result.
  int ipv6Result = kSdkDone;
  if (useIpv6) {
    ipv6Result = transport.Save(kIpv6Message, &ipv6Copy.lead, {});
    if (ipv6Result == kSdkDone) *ipv6 = std::move(ipv6Copy);
  }
  if (rtspResult == kSdkDone && baseResult == kSdkDone && ipv6Result == kSdkDone) return kSaveDone;
  if (baseResult == kSdkNoRight || ipv6Result == kSdkNoRight) return kSaveNoRight;
  // A message 600 that was not sent is logged as -1.
  QvLogWrite(QV_LOG_WARNING, "param page %d (%s): the device did not take the save (548: %d, 511: %d, 600: %d)",
             schema().key, schema().className, rtspResult, baseResult, useIpv6 ? ipv6Result : -1);
  return kSaveFailed;
}

}  // namespace qvwrapper
