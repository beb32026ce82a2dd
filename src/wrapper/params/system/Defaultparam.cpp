/*
 * Turns a save's JSON flags into a freshly zeroed block by the page's schema and sends it in one
 * call, so no device state is read first or kept.
 */
#include "wrapper/params/system/Defaultparam.h"

#include "wrapper/WireRecord.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {
constexpr int kRestoreSdkFailed = 0;
constexpr int kRestoreSdkNoRight = 2;
}  // namespace

Defaultparam::Defaultparam() : SchemaPage(*FindParamSchema(kKey)) {}

std::string Defaultparam::QueryAll(bool) { return kErr; }

int Defaultparam::SaveAll(const std::string& data) {
  Json::Value root;
  if (!ParseSaveObject(data, root)) return kSaveFailed;
  std::vector<uint8_t> block(schema().leadSize, 0);
  ParamFault fault;
  if (!JsonToBlock(root, schema().leadFields, schema().leadFieldCount, ParamCodecContext{}, block.data(),
                   block.size(), fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  // Written after the JSON fields, so the block's own size stands whatever they put at its start.
  WirePutU32(block.data(), static_cast<uint32_t>(block.size()));
  SdkParamTransport sdk(connection());
  const int result = Transport(sdk).Save(Message(), &block, {});
  if (result == kRestoreSdkNoRight) return kSaveNoRight;
  // With 2 handled above, a result other than 0 counts as done.
  return result == kRestoreSdkFailed ? kSaveFailed : kSaveDone;
}

}  // namespace qvwrapper
