/*
 * A full query first picks the message from the login reply, then runs the schema's query on it;
 * with the area bit set, a request for defaults is passed on as false.
 */
#include "wrapper/params/video/MobileEncode.h"

namespace qvwrapper {

std::string MobileEncode::QueryAll(bool defaults) {
  const bool area = (LoginValue("PageControl") & kAreaModeBit) != 0;
  Use(area ? kAreaMessage : kKey);
  return SchemaPage::QueryAll(defaults && !area);
}

Json::Value MobileEncode::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                     const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  object["TvSystem"] = Json::UInt(LoginValue("VideoFormat"));
  return object;
}

}  // namespace qvwrapper
