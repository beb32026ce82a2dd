#include "DevParamTestSupport.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cstring>

#include "wrapper/JsonText.h"
#include "wrapper/LoginResponse.h"

namespace qvtest {

DevInfoBuilder::DevInfoBuilder() { m_block.fill(0); }

DevInfoBuilder& DevInfoBuilder::U8(size_t offset, uint8_t value) {
  m_block.at(offset) = value;
  return *this;
}

DevInfoBuilder& DevInfoBuilder::U32(size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) m_block.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
  return *this;
}

DevInfoBuilder& DevInfoBuilder::DeviceType(int type) {
  qvwrapper::DevInfoView view(m_block);
  const uint32_t high = view.Wire().U32(devinfo::kHighType);
  return U32(devinfo::kHighType, (high & ~0xF00u) | (static_cast<uint32_t>(type & 0xF) << 8));
}

DevInfoBuilder& DevInfoBuilder::Channels(uint8_t channels, uint8_t analog) {
  return U8(devinfo::kChannelNum, channels).U8(devinfo::kAnalogChNum, analog);
}

DevInfoBuilder& DevInfoBuilder::LongAlarmRecords(bool on) {
  const uint8_t byte = m_block.at(devinfo::kFlagByte247);
  return U8(devinfo::kFlagByte247, on ? (byte | 0x04) : (byte & ~0x04));
}

int DevInfoBuilder::DevType() const { return static_cast<int>(qvwrapper::DevInfoView(m_block).DeviceType()); }

QJsonObject DevInfoBuilder::Json() const {
  const std::string text = qvwrapper::WriteJsonText(qvwrapper::LoginResponseJson(m_block));
  return JsonObjectOf(text.c_str());
}

QJsonObject JsonObjectOf(const char* text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
  return document.object();
}

Payload& Payload::U8(size_t offset, uint8_t value) {
  m_bytes.at(offset) = static_cast<char>(value);
  return *this;
}

Payload& Payload::U16(size_t offset, uint16_t value) { return U8(offset, value & 0xFF).U8(offset + 1, value >> 8); }

Payload& Payload::U32(size_t offset, uint32_t value) {
  return U16(offset, static_cast<uint16_t>(value)).U16(offset + 2, static_cast<uint16_t>(value >> 16));
}

Payload& Payload::Time(size_t offset, uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                       uint8_t second) {
  return U16(offset, year).U8(offset + 2, month).U8(offset + 3, day).U8(offset + 4, hour).U8(offset + 5, minute).U8(
      offset + 6, second);
}

Payload& Payload::Fill(size_t offset, size_t count, char value) {
  std::memset(m_bytes.data() + offset, value, count);
  return *this;
}

}  // namespace qvtest
