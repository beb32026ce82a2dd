// What the tests of the device capability model share: device information
// blocks crafted field by field and turned into the login response JSON the
// wrapper hands the application, and report payloads built byte by byte.
#pragma once

#include <QJsonObject>
#include <cstddef>
#include <cstdint>

#include "wrapper/ReportTestUtil.h"
#include "wrapper/report/DevInfo.h"

namespace qvtest {

// Report payloads are built byte by byte with the wrapper tests' records.
using Payload = wraptest::Rec;

// Offsets of the device information block.
namespace devinfo {
constexpr size_t kLowType = 0, kHighType = 4, kUserSetRight = 120, kChannelNum = 166, kAlarmInNum = 168,
                 kIsAdmin = 173, kDualtalkShowTag = 185, kFlagWord = 228, kUiType = 234, kAnalogChNum = 245,
                 kFlagByte247 = 247, kRemoteSearchLogFlag = 286, kPageControl = 416, kIsFishEye = 420,
                 kPreviewNum = 430, kPageControl2 = 432, kTalkMode = 462, kControlBit = 464, kControlBit2 = 500,
                 kControlBitArray = 552;
}  // namespace devinfo

class DevInfoBuilder {
 public:
  DevInfoBuilder();
  DevInfoBuilder& U8(size_t offset, uint8_t value);
  DevInfoBuilder& U32(size_t offset, uint32_t value);
  // Device type 0-15 into bits 8-11 of HighType.
  DevInfoBuilder& DeviceType(int type);
  DevInfoBuilder& Channels(uint8_t channels, uint8_t analog);
  DevInfoBuilder& LongAlarmRecords(bool on);
  // The device type as the SDK device object reports it.
  int DevType() const;
  // The login response JSON, as the application receives it.
  QJsonObject Json() const;

 private:
  qvwrapper::DevInfoBlock m_block{};
};

// A JSON object from its text (an empty object when it does not parse).
QJsonObject JsonObjectOf(const char* text);

}  // namespace qvtest
