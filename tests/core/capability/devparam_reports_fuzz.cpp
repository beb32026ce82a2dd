// Device reports reach the capability model straight from the network: any
// payload of any report type, and any JSON text of the other vendors'
// reports, must decode without reading outside its bytes. The first two
// bytes pick the report type and the channel count of the device.
#include "core/FuzzApplication.h"
#include <QCoreApplication>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/capability/QVDevParamWrap.h"

namespace {

const int kTypes[] = {113, 187, 189, 190, 191, 192, 203, 205, 206, 207, 212, 213, 215, 216, 218, 248,
                      249, 250, 251, 252, 253, 258, 259, 272, 275, 610, 611, 615, 616};
const char* const kJsonNames[] = {"MsgMotionAlarm", "MsgIOAlarm", "MsgVLossAlarm", "MsgVideoHideAlarm"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzApplication();
  if (size < 2) return 0;
  const int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  QVDevParamWrap wrap;
  QJsonObject info{{"ChannelNum", data[1]}, {"AnalogChNum", data[1] / 2}, {"GetAlarmChns", data[1] & 1}};
  wrap.init(data[1] & 0x0F, info, 1);  // another vendor: its JSON reports count too
  // An exact copy, so that reading past the payload is seen.
  std::vector<char> payload(data + 2, data + size);
  wrap.inputStrcut(type, payload.empty() ? nullptr : payload.data(), static_cast<int>(payload.size()));
  payload.push_back('\0');
  wrap.setChStatus(payload.data());
  wrap.devAlaramProcess(QLatin1String(kJsonNames[data[0] % 4]), payload.data());
  wrap.expireAlarms();
  return 0;
}
