// What a device's connection callbacks keep between calls: the device
// information, the last channel status, all-status and custom reports, and
// the channel summaries; and what each report and each accepted login turns
// into (named JSON messages for a message receiver, status requests to send). Not thread-safe: the
// device's connection guards it and delivers the messages outside its lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/report/ChannelStatusRecords.h"
#include "wrapper/report/ChannelSummaries.h"
#include "wrapper/report/DevInfo.h"

namespace qvwrapper {

struct WrapperMessage {
  std::string name;
  std::string json;
};

// Messages for the message receiver, in order, and report subtypes to ask
// the device for (message type 890).
struct ReportOutcome {
  std::vector<WrapperMessage> messages;
  std::vector<uint16_t> statusRequests;
};

constexpr size_t kAllStatusBytes = 2220;
constexpr size_t kCustomReportBytes = 768;

class ReportState {
 public:
  ReportState();

  // Login (before the connection starts): channel flags and device
  // information cleared.
  void ClearForLogin();
  // Accepted login, first step: channel flags, device information and the
  // all-status record cleared.
  void ClearForAcceptedLogin();
  DevInfoBlock& DevInfo() { return m_devInfo; }
  const DevInfoBlock& DevInfo() const { return m_devInfo; }
  // Accepted login with the device information copied: a fresh alarm state
  // and the status reports to ask for.
  std::vector<uint16_t> PrepareAfterDevInfo();
  // Accepted login, reported to the application: every channel online for
  // devices that have no channel status report; empty name otherwise.
  WrapperMessage LoginChannelStatus();
  // Logout: the channel status records and the alarm state are freed.
  void FreeForLogout();

  // One report: the channel status, all-status and custom records are kept
  // and the status requests it calls for listed; with `messages` (a message
  // receiver is set) also its named report, then the channel and alarm
  // summaries it changes. Without one no JSON is built: a receiver of raw
  // reports only pays for the copies.
  void OnReport(uint16_t subtype, const void* payload, uint32_t length, ReportOutcome& out, bool messages = true);

  // The last status record of a channel, all zero when there is none.
  ChannelStatusRecord ChannelStatus(uint32_t channel) const;
  const ChannelSummaries& Summaries() const { return m_summaries; }
  // The 16-bit value at `offset` of the last all-status report (0 beyond it).
  uint16_t AllStatusU16(size_t offset) const;

 private:
  void AddMessage(const std::string& name, const Json::Value& json, ReportOutcome& out) const;
  void NamedReportOf(uint16_t subtype, const void* payload, uint32_t length, ReportOutcome& out);
  void SummariesOf(uint16_t subtype, const void* payload, uint32_t length, ReportOutcome& out);

  DevInfoBlock m_devInfo{};
  std::vector<ChannelStatusRecord> m_channelStatus;  // empty: no report since login
  bool m_haveChannelStatus = false;
  std::array<uint8_t, kAllStatusBytes> m_allStatus{};
  std::array<uint8_t, kCustomReportBytes> m_customReport{};
  ChannelSummaries m_summaries;
};

}  // namespace qvwrapper
