// Page 549, FTP upload: the 8800-byte header (server, login, folder,
// encryption with certificate and key, what is uploaded) and one 12-byte
// item slot holding "ReqTypeMask", asked with the channel mask header. A
// device that delivers several items leaves the last one in the slot. The
// answer is one object, the header's keys with the slot's "ReqTypeMask";
// a save sends the header, its size as the query left it, and the slot
// alone (none when the device delivered no item).
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class FTP : public SchemaPage {
 public:
  static constexpr int32_t kKey = 549;

  FTP();

 protected:
  bool StampsLeadSize() const override { return false; }
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
