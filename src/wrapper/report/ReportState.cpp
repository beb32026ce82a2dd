/*
 * Turns device reports and accepted logins into JSON messages and status requests, and keeps the
 * raw records that later reports and queries read. An accepted login runs in a fixed order: the
 * records are cleared, the caller fills the device information block, and only then are the
 * requests and the first channel summary worked out from it. Channel count and device type are
 * read afresh from that block on each call. Results are only appended to the caller's outcome;
 * nothing is sent from here.
 */
#include "wrapper/report/ReportState.h"

#include <cstring>
#include <memory>

#include "wrapper/JsonText.h"
#include "wrapper/report/ReportJson.h"

namespace qvwrapper {

namespace {

constexpr uint16_t kRptIntelligentA = 612;
constexpr uint16_t kRptIntelligentB = 613;
constexpr const char* kChannelStatusName = "QVSDKChannelStatus";
constexpr const char* kAlarmStatusName = "QVSDKAlarmStatus";

}  // namespace

ReportState::ReportState() = default;

void ReportState::ClearForLogin() {
  m_summaries.ClearOnline();
  m_devInfo.fill(0);
}

void ReportState::ClearForAcceptedLogin() {
  ClearForLogin();
  m_allStatus.fill(0);
}

// The device information must be filled in first, since it sizes the alarm state and picks the
// requests. A recorder with intelligent analysis gets four requests: channel status, all-status,
// 612 and 613. A type without a case can still get the last two.
std::vector<uint16_t> ReportState::PrepareAfterDevInfo() {
  const DevInfoView info(m_devInfo);
  m_summaries.ResetAlarmState(info.ChannelCount());
  std::vector<uint16_t> requests;
  switch (info.DeviceType()) {
    case kDevTypeHybridRecorder:
    case kDevTypeRecorder:
      requests = {kRptChannelStatus, kRptAllStatus};
      break;
    case kDevTypeIpCamera:
      requests = {kRptAllStatus};
      break;
    default:
      break;
  }
  if (info.IntelligentAnalysis()) {
    requests.push_back(kRptIntelligentA);
    requests.push_back(kRptIntelligentB);
  }
  return requests;
}

WrapperMessage ReportState::LoginChannelStatus() {
  const DevInfoView info(m_devInfo);
  const uint32_t type = info.DeviceType();
  // Recorders report their channels through the channel status report.
  if (type == kDevTypeHybridRecorder || type == kDevTypeRecorder) return {};
  // The flags are set before the JSON is built from them.
  m_summaries.SetAllOnline(info.ChannelCount());
  const Json::Value list = m_summaries.OnlineJson(info.ChannelCount());
  if (list.isNull()) return {};
  return {kChannelStatusName, WriteJsonText(list)};
}

void ReportState::FreeForLogout() {
  m_channelStatus.clear();
  m_haveChannelStatus = false;
  m_summaries.FreeAlarmState();
}

void ReportState::AddMessage(const std::string& name, const Json::Value& json, ReportOutcome& out) const {
  // Lets callers pass on whatever a builder returned: a report with no name, or with an empty
  // object or array, gives no message.
  if (name.empty() || json.isNull() || json.empty()) return;
  out.messages.push_back({name, WriteJsonText(json)});
}

// Channel status is handled completely in the first branch. All-status and custom reports are
// copied into members, and other known subtypes into a temporary record, after which all of them
// share the code that builds messages.
void ReportState::OnReport(uint16_t subtype, const void* payload, uint32_t length, ReportOutcome& out,
                           bool messages) {
  const DevInfoView info(m_devInfo);
  const uint32_t count = info.ChannelCount();
  if (subtype == kRptChannelStatus) {
    // A report that does not hold a record for every channel is refused.
    if (!ParseChannelStatusReport(payload, length, count, m_channelStatus)) return;
    // Set only after a report was parsed, and kept until logout; ChannelStatus answers zeros
    // before that.
    m_haveChannelStatus = true;
    if (!messages) return;
    Json::Value list(Json::arrayValue);
    for (const ChannelStatusRecord& r : m_channelStatus) list.append(ChannelStatusJson(WireView(r.data(), r.size())));
    AddMessage("MsgRemoteCHStatusReq", list, out);
    m_summaries.ApplyChannelStatus(m_channelStatus, count);
    AddMessage(kChannelStatusName, m_summaries.OnlineJson(count), out);
    return;
  }

  ReportContext ctx;
  ctx.deviceType = info.DeviceType();
  ctx.longAlarmRecords = info.LongAlarmRecords();
  ctx.controlBit2 = info.ControlBit2();
  ctx.channelCount = count;
  // Owns the bytes that the view below points into, so it must live until the end of the call. It
  // stays null for the two kept records.
  std::unique_ptr<WireRecord> owned;
  WireView record;
  if (subtype == kRptAllStatus) {
    // Copied even without a message receiver, because AllStatusU16 and later alarm summaries read
    // this record.
    CopyPayloadInto(payload, length, m_allStatus.data(), m_allStatus.size());
    record = WireView(m_allStatus.data(), m_allStatus.size());
  } else if (subtype == kRptCustomReport) {
    CopyPayloadInto(payload, length, m_customReport.data(), m_customReport.size());
    record = WireView(m_customReport.data(), m_customReport.size());
  } else {
    const size_t bytes = ReportRecordBytes(subtype, ctx);
    if (bytes == 0) return;  // a subtype without a named report or a summary
    if (!messages) {
      // A video loss still asks for the all-status report that follows it.
      if (subtype == kRptVideoLoss) out.statusRequests.push_back(kRptAllStatus);
      return;
    }
    owned = std::make_unique<WireRecord>(payload, length, bytes);
    record = owned->View();
  }
  if (!messages) return;

  const NamedReport named = BuildNamedReport(subtype, record, ctx);
  AddMessage(named.name, named.json, out);
  if (subtype == kRptVideoLoss) {
    out.statusRequests.push_back(kRptAllStatus);
    if (m_summaries.ApplyVideoLoss(record, count)) AddMessage(kChannelStatusName, m_summaries.OnlineJson(count), out);
  }
  SummaryContext sctx;
  sctx.deviceType = ctx.deviceType;
  sctx.longAlarmRecords = ctx.longAlarmRecords;
  sctx.pageControl = info.PageControl();
  sctx.channelCount = count;
  // The last all-status record goes in beside the current one; for an all-status report both views
  // cover the same bytes.
  if (m_summaries.ApplyAlarm(subtype, record, WireView(m_allStatus.data(), m_allStatus.size()), sctx))
    AddMessage(kAlarmStatusName, m_summaries.AlarmJson(count), out);
}

ChannelStatusRecord ReportState::ChannelStatus(uint32_t channel) const {
  ChannelStatusRecord r{};
  const uint32_t count = DevInfoView(m_devInfo).ChannelCount();
  // The count comes from the current device information while the records come from an earlier
  // report, so the channel is checked against both.
  if (m_haveChannelStatus && channel < count && channel < m_channelStatus.size()) r = m_channelStatus[channel];
  return r;
}

uint16_t ReportState::AllStatusU16(size_t offset) const {
  // Subtracting from the size avoids the overflow that adding to a huge offset could cause. With
  // 2220 bytes the last accepted offset is 2218.
  if (offset > m_allStatus.size() - sizeof(uint16_t)) return 0;
  uint16_t value = 0;
  // The offset may be odd, so the value is copied out instead of being read through a cast
  // pointer.
  std::memcpy(&value, m_allStatus.data() + offset, sizeof value);
  return value;
}

}  // namespace qvwrapper
