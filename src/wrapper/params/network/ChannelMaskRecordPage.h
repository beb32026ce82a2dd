// A one-record page whose device is asked with the all-channels mask header
// and answers through the single-record callback (802.1X 819, HTTPS 822,
// SNMP 825, VPN 872, and the pages built on it). Whether a save writes the
// record's size into its first word or sends it as the query left it is
// the page's (SNMP sends it as queried).
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class ChannelMaskRecordPage : public SchemaPage {
 public:
  ChannelMaskRecordPage(int32_t key, bool stampsSize);

 protected:
  bool AsksChannels() const override { return true; }
  bool StampsLeadSize() const override { return m_stampsSize; }

 private:
  bool m_stampsSize;
};

// The registry's factory of such a page.
template <int32_t Key, bool StampsSize>
CParamBase* NewChannelMaskRecordPage() {
  return new ChannelMaskRecordPage(Key, StampsSize);
}

}  // namespace qvwrapper
