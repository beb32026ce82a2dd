// The device information of a login reply: the first 1232 bytes that the
// network SDK keeps, with the few fields the wrapper acts on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

constexpr size_t kDevInfoBytes = 1232;
using DevInfoBlock = std::array<uint8_t, kDevInfoBytes>;

// Device types that change what the wrapper asks for and reports.
constexpr uint32_t kDevTypeHybridRecorder = 3;
constexpr uint32_t kDevTypeIpCamera = 4;
constexpr uint32_t kDevTypeRecorder = 6;

class DevInfoView {
 public:
  explicit DevInfoView(const DevInfoBlock& block) : m_view(block.data(), block.size()) {}

  const WireView& Wire() const { return m_view; }
  // Bits 8 to 11 of HighType.
  uint32_t DeviceType() const { return WireView::Bits(m_view.U32(4), 8, 4); }
  uint32_t ChannelCount() const { return m_view.U8(166); }
  uint32_t AnalogChannelCount() const { return m_view.U8(245); }
  // "AlarmOutNum": the device's local alarm outputs.
  uint32_t AlarmOutCount() const { return m_view.U8(169); }
  // "GetAlarmChns": alarm records come in their long form.
  bool LongAlarmRecords() const { return (m_view.U8(247) >> 2) & 1; }
  // "IntelligentAnalysis" of the flag word at 228.
  bool IntelligentAnalysis() const { return m_view.Bit(228, 22); }
  uint32_t PageControl() const { return m_view.U32(416); }
  uint32_t ControlBit2() const { return m_view.U32(500); }
  uint32_t PlaybackCapability() const { return m_view.U8(282); }

 private:
  WireView m_view;
};

}  // namespace qvwrapper
