// What the tests of the device capability model share: device information
// blocks crafted field by field and turned into the login response JSON the
// wrapper hands the application, and report payloads built byte by byte.
#pragma once

#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wrapper/DevInfo.h"

namespace qvtest {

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

// A report payload of `size` zero bytes, written little-endian.
class Payload {
 public:
  explicit Payload(size_t size) : m_bytes(size, 0) {}
  Payload& U8(size_t offset, uint8_t value);
  Payload& U16(size_t offset, uint16_t value);
  Payload& U32(size_t offset, uint32_t value);
  // A DateTime record.
  Payload& Time(size_t offset, uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                uint8_t second);
  Payload& Fill(size_t offset, size_t count, char value);
  char* data() { return m_bytes.data(); }
  int size() const { return static_cast<int>(m_bytes.size()); }

 private:
  std::vector<char> m_bytes;
};

}  // namespace qvtest
