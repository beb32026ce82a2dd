/*
 * Builds a device information block in memory, starting from all zeros. The setters change bytes
 * in place and return the builder for chaining; DevType and Json read the block through the
 * wrapper's own code.
 */
#include "DevParamTestSupport.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include "wrapper/JsonText.h"
#include "wrapper/device/LoginResponse.h"

namespace qvtest {

DevInfoBuilder::DevInfoBuilder() { m_block.fill(0); }

DevInfoBuilder& DevInfoBuilder::U8(size_t offset, uint8_t value) {
  m_block.at(offset) = value;
  return *this;
}

DevInfoBuilder& DevInfoBuilder::U32(size_t offset, uint32_t value) {
  // Lowest byte first: 0x00000A00 is stored as 00 0A 00 00.
  for (size_t i = 0; i < 4; ++i) m_block.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
  return *this;
}

DevInfoBuilder& DevInfoBuilder::DeviceType(int type) {
  qvwrapper::DevInfoView view(m_block);
  const uint32_t high = view.Wire().U32(devinfo::kHighType);
  // Replaces only bits 8-11: type 3 turns 0x12345678 into 0x12345378. A type above 15 is cut to
  // its low four bits.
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
  // Text that fails to parse leaves a null document, whose object() is empty; so does a top-level
  // array.
  return document.object();
}

}  // namespace qvtest
