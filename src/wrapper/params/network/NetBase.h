// Page 511, the network base: the device's address, ports, DHCP, PPPoE, 3G
// and Wi-Fi accounts, UPnP and port mapping (message 511), joined with its
// static IPv6 settings (600) and the RTSP record's ports and IPEYE switch
// (548), the schema row's parts.
//
// The query answers 511's object with the keys of each part whose query
// succeeded. A save sends 548 first (a refusal for rights answers no-right
// and sends nothing more), then 511, then 600 only while the cached
// UseIPV6 is set; it answers done only when every message it sent was
// taken. Of the account texts it writes only the group that "NetworkMode"
// (1 PPPoE, 3 3G, 4 wireless) or else "curPage" (1, 2, 3 alike) chooses;
// the switch ports' addresses only with "switchIPAddr".
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class NetBase : public SchemaPage {
 public:
  static constexpr int32_t kKey = 511;
  static constexpr uint32_t kIpv6Message = 600;
  static constexpr uint32_t kRtspMessage = 548;

  NetBase();

  using SchemaPage::QueryAll;
  std::string QueryAll(bool defaults) override;
  int SaveAll(const std::string& data) override;

 protected:
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;

 private:
  // One part's current values into `answer` and its cache; false when the
  // device did not give them.
  bool QueryPart(const ParamPagePart& part, ParamTransport& transport, Json::Value& answer);
};

}  // namespace qvwrapper
