/*
 * Builds little-endian records, brings a report state to the point after login, and feeds it
 * records to collect the resulting messages. A test calls PrepareState first, then Report, and
 * picks messages out of the outcome by name.
 */
#include "ReportTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

#include "wrapper/JsonText.h"

namespace wraptest {

Rec& Rec::U8(size_t offset, uint8_t v) {
  // The other Rec writers end here, so at() makes any write past the record's end throw instead of
  // growing it.
  m_bytes.at(offset) = v;
  return *this;
}

Rec& Rec::U16(size_t offset, uint16_t v) {
  // The low byte goes first: 0x1234 is stored as 0x34, 0x12.
  U8(offset, static_cast<uint8_t>(v));
  return U8(offset + 1, static_cast<uint8_t>(v >> 8));
}

Rec& Rec::U32(size_t offset, uint32_t v) {
  U16(offset, static_cast<uint16_t>(v));
  return U16(offset + 2, static_cast<uint16_t>(v >> 16));
}

void PutU32(std::vector<uint8_t>& record, size_t offset, uint32_t v) {
  // Unlike Rec's writers, this indexes without a bounds check.
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

Rec& Rec::Text(size_t offset, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) U8(offset + i, static_cast<uint8_t>(text[i]));
  return *this;
}

Rec& Rec::Time(size_t offset) { return Time(offset, 2024, 3, 5, 14, 7, 9); }

Rec& Rec::Time(size_t offset, uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
               uint8_t second) {
  U16(offset, year);
  U8(offset + 2, month);
  U8(offset + 3, day);
  U8(offset + 4, hour);
  U8(offset + 5, minute);
  return U8(offset + 6, second);
}

void PrepareState(ReportState& state, const TestDevice& d, std::vector<uint16_t>* requests) {
  // The order matters: the state is cleared first, then given its device info, and only then
  // prepared from it.
  state.ClearForAcceptedLogin();
  Rec info(kDevInfoBytes);
  // Type 4 gives 0x51560400, which puts the type in byte 5 of the record.
  info.U32(4, (0x5156u << 16) | (d.type << 8));
  info.U8(166, static_cast<uint8_t>(d.channels));
  info.U32(228, d.flagWord);
  info.U8(247, d.longAlarmRecords ? 0x04 : 0);
  info.U32(416, d.pageControl);
  info.U32(500, d.controlBit2);
  std::memcpy(state.DevInfo().data(), info.data(), kDevInfoBytes);
  const std::vector<uint16_t> r = state.PrepareAfterDevInfo();
  if (requests != nullptr) *requests = r;
}

ReportOutcome Report(ReportState& state, uint16_t subtype, const Rec& record) {
  ReportOutcome out;
  state.OnReport(subtype, record.data(), record.size(), out);
  return out;
}

Json::Value ParsedText(const char* text) {
  Json::Value v;
  // A parse failure marks the test failed but does not stop it.
  EXPECT_TRUE(ParseJsonText(text, v)) << text;
  return v;
}

Json::Value MessageOf(const ReportOutcome& out, const std::string& name) {
  for (const WrapperMessage& m : out.messages)
    if (m.name == name) return ParsedText(m.json.c_str());
  return Json::Value();
}

std::vector<std::string> NamesOf(const ReportOutcome& out) {
  std::vector<std::string> names;
  for (const WrapperMessage& m : out.messages) names.push_back(m.name);
  return names;
}

}  // namespace wraptest
