/*
 * Builds a zeroed record of the schema's size for each save, lays the saved keys over it and sends
 * it without consulting a cached query. Prepare, the codec, the size stamp and the transport run
 * in that order, and a failure in the first two ends the save before a transport exists.
 */
#include "wrapper/params/network/FreshRecordPage.h"

#include <vector>

#include "wrapper/WireRecord.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {

constexpr int kFreshSdkFailed = 0;
constexpr int kFreshSdkNoRight = 2;

}  // namespace

FreshRecordPage::FreshRecordPage(int32_t key) : SchemaPage(*FindParamSchema(key)) {}

int FreshRecordPage::SaveAll(const std::string& data) {
  Json::Value root;
  if (!ParseSaveObject(data, root)) return kSaveFailed;
  uint32_t waitMs = 0;
  std::vector<uint8_t> record(schema().leadSize, 0);
  ParamCodecContext context;
  ParamFault fault;
  if (!Prepare(root, waitMs, fault) ||
      !JsonToBlock(root, schema().leadFields, schema().leadFieldCount, context, record.data(), record.size(), fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  // Stamped after the codec, so no saved key can replace the size; a record under 4 bytes has no
  // room for it.
  if (record.size() >= 4) WirePutU32(record.data(), uint32_t(record.size()));
  SdkParamTransport sdk(connection());
  const int result = Transport(sdk).SaveWaiting(Message(), &record, {}, waitMs);
  if (result == kFreshSdkNoRight) return kSaveNoRight;
  return result == kFreshSdkFailed ? kSaveFailed : kSaveDone;
}

}  // namespace qvwrapper
