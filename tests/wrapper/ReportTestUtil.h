// Records built byte by byte at the offsets the device protocol gives, and
// a report state for a device of a chosen type, for the tests of the named
// reports and the channel summaries.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/report/ReportState.h"

namespace wraptest {

using namespace qvwrapper;

// A little-endian record under construction.
class Rec {
 public:
  explicit Rec(size_t bytes) : m_bytes(bytes, 0) {}
  Rec& U8(size_t offset, uint8_t v);
  Rec& U16(size_t offset, uint16_t v);
  Rec& U32(size_t offset, uint32_t v);
  Rec& Text(size_t offset, const std::string& text);  // no terminator added
  // 2024-03-05 14:07:09 as year, month, day, hour, minute, second.
  Rec& Time(size_t offset);
  Rec& Time(size_t offset, uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second);
  // `count` bytes of `value`.
  Rec& Fill(size_t offset, size_t count, uint8_t value) { return Text(offset, std::string(count, char(value))); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  const uint8_t* data() const { return m_bytes.data(); }
  const char* chars() const { return reinterpret_cast<const char*>(m_bytes.data()); }
  uint32_t size() const { return static_cast<uint32_t>(m_bytes.size()); }

 private:
  std::vector<uint8_t> m_bytes;
};
// Writes `v` little-endian at `offset` of a record that holds it.
void PutU32(std::vector<uint8_t>& record, size_t offset, uint32_t v);

constexpr const char* kRecTimeText = "2024-03-05-14-07-09";

struct TestDevice {
  uint32_t type = 4;
  uint32_t channels = 4;
  bool longAlarmRecords = false;
  uint32_t controlBit2 = 0;
  uint32_t pageControl = 0;
  uint32_t flagWord = 0;  // offset 228
};

// A report state after an accepted login of such a device.
void PrepareState(ReportState& state, const TestDevice& device, std::vector<uint16_t>* requests = nullptr);

// The messages of one report.
ReportOutcome Report(ReportState& state, uint16_t subtype, const Rec& record);
// The parsed JSON of the message of that name (null when there is none).
Json::Value MessageOf(const ReportOutcome& out, const std::string& name);
std::vector<std::string> NamesOf(const ReportOutcome& out);
Json::Value ParsedText(const char* text);

}  // namespace wraptest
