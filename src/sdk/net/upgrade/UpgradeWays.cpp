// The three ways an upgrade offers its file to the device.
#include <memory>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/upgrade/DevRemoteUpgrade.h"
#include "sdk/net/upgrade/FirmwareFile.h"
#include "sdk/net/upgrade/UpgradeRequest.h"

namespace qvnet {

namespace {

constexpr uint32_t kWantReplyBytes = 8;  // u32 mask of wanted parts, u32 bytes wanted

// The final answer of a raw-stream upgrade: its status and its log line.
struct RawStreamAnswer {
  uint16_t ackFlag;
  uint32_t code;
  const char* text;
};
// Looked up by the device's ack flag, for a refused request as well as for the final answer.
// OfferRawStream reports a flag that is not listed as closed.
constexpr RawStreamAnswer kRawStreamAnswers[] = {
    {0, QVNetMsgRemoteUpgradeOK, "Upgrade success\n"},
    {1, QVNetMsgRemoteUpgradeClosed, "Upgrade fail\n"},
    {2, QVNetMsgRemoteUpgradeInvalidFile, "Upgrade file name error\n"},
    {3, QVNetMsgRemoteUpgradeVerSame, "Upgrade version same error\n"},
    {60, QVNetMsgRemoteUpgrading, "Upgrading\n"},
    {67, QVNetMsgRemoteInUserInterface, "Upgrade In User Interface\n"},
};

}  // namespace

// Every way out of here has already reported its outcome, so callers go on only for Flashing and
// add nothing for the other two.
DevRemoteUpgrade::Verdict DevRemoteUpgrade::SendChecksum(DataEndMark endMark) {
  MsgHeadWrap sent{};
  uint8_t checksum[4];
  PutLeU32(checksum, m_checksum);
  // Both sends use the same `sent`, and the checksum goes second, so the sequence number compared
  // below is that of the checksum message.
  if ((endMark == DataEndMark::Send && !SendCoded(kUpgradeSubDataEnd, nullptr, 0, sent)) ||
      !SendCoded(kUpgradeSubCheck, checksum, sizeof checksum, sent)) {
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "send check fail\n");
    Report(QVNetMsgRemoteUpgradeClosed);
    return Verdict::Failed;
  }
  // The device gets 30 seconds here instead of the usual 15. The callers do not set the limit back
  // before they read progress.
  SetRecvTimeout(kCheckRecvTimeoutMs);
  auto reply = std::make_unique<MsgBuf>();
  // The reply must match in type, sub-type and sequence number, so a late answer to an earlier
  // message is not taken for the verdict.
  if (!Receive(*reply) || reply->head.MsgType != m_msgType || reply->head.MsgSubType != kUpgradeSubCheck ||
      reply->head.Seq != sent.Seq) {
    Report(QVNetMsgRemoteUpgradeClosed);
    return Verdict::Failed;
  }
  if (reply->head.AckFlag != 0) {
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "check end rsp ack = %u\n", reply->head.AckFlag);
    Report(QVNetMsgRemoteUpgradeClosed);
    return Verdict::Failed;
  }
  // Tested before the first byte is read. An empty body means the device is done, a first byte of
  // 0 means it rejected the data, and any other value means it has begun to flash.
  if (reply->PayloadSize() == 0) {
    Report(QVNetMsgRemoteUpgradeOK);
    return Verdict::Done;
  }
  if (reply->Payload()[0] == 0) {
    Report(QVNetMsgRemoteUpgradeClosed);
    return Verdict::Failed;
  }
  Report(MsgRemoteUpgradeWriteFlashInProgress);
  return Verdict::Flashing;
}

void DevRemoteUpgrade::OfferParts() {
  std::vector<FirmwarePart> parts;
  // Must come before the request is built: FirmwareRequestBody copies the head and table without
  // checking the file's size.
  const FirmwareCheck check = ParseFirmwareFile(m_file.data(), m_file.size(), parts);
  if (check != FirmwareCheck::Ok) {
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "invalid firmware file: %s\n", FirmwareCheckName(check));
    Report(QVNetMsgRemoteUpgradeInvalidFile);
    return;
  }
  auto reply = std::make_unique<MsgBuf>();
  const std::vector<uint8_t> body =
      FirmwareRequestBody(m_connection.SessionValue(), m_file.data(), static_cast<uint32_t>(parts.size()), m_name);
  const Opened opened = OpenAndRequest(body, kRecvTimeoutMs, *reply);
  // Only a refusal carries an ack flag to report; Failed and Stopped leave without a report from
  // this method.
  if (opened == Opened::Refused) ReportRefusal(reply->head.AckFlag);
  if (opened != Opened::Yes) return;
  // Both words are read below, so a shorter reply ends the upgrade.
  if (reply->PayloadSize() < kWantReplyBytes) {
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "want reply of %u bytes\n", reply->PayloadSize());
    Report(QVNetMsgRemoteUpgradeClosed);
    return;
  }
  const uint32_t wantedParts = LeU32(reply->Payload());
  m_bytesWanted = LeU32(reply->Payload() + 4);
  QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "Rsp want %llu data\n", static_cast<unsigned long long>(m_bytesWanted));
  // When the device wants 0 bytes no part is sent, whatever the mask says, but the end mark and
  // checksum still follow.
  if (m_bytesWanted != 0) {
    SetSendTimeout(kDataSendTimeoutMs);
    for (const FirmwarePart& part : parts) {
      // Bit n stands for part number n, not for the n-th table entry: a mask of 0x5 selects
      // numbers 0 and 2. They are sent in table order.
      if ((wantedParts & (uint32_t(1) << part.number)) == 0) continue;
      if (!SendRange(part.position, part.length)) {
        Report(QVNetMsgRemoteUpgradeReadFileFail);
        return;
      }
    }
  }
  FinishSendingProgress();

  if (SendChecksum(DataEndMark::Send) != Verdict::Flashing) return;
  // A device restarts once its flash is written, so a read that fails here
  // ends the progress, not the upgrade.
  while (Receive(*reply)) {
    const uint16_t sub = reply->head.MsgSubType;
    if (sub == kUpgradeSubFlashing) {
      // A progress message with an empty body has no percentage to read and is passed over.
      if (reply->PayloadSize() != 0) Report(QVNetMsgRemoteUpgradePercent, reply->Payload()[0]);
      continue;
    }
    // Leads to the same success report as a failed read. Any sub-type other than these two is
    // taken as a failure.
    if (sub == kUpgradeSubFlashDone) break;
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "check end rsp ack = %u\n", reply->head.AckFlag);
    Report(QVNetMsgRemoteUpgradeClosed);
    return;
  }
  Report(QVNetMsgRemoteUpgradeOK);
}

// Uses m_masks twice: first as the list of channels sent in the request, then as the list of
// channels still to finish. The file is not parsed here, so its content is not checked before it
// is sent.
void DevRemoteUpgrade::OfferToCameras() {
  auto reply = std::make_unique<MsgBuf>();
  const std::vector<uint8_t> body = CamerasRequestBody(m_connection.SessionValue(),
                                                       static_cast<uint32_t>(m_file.size()), m_masks, m_name);
  const Opened opened = OpenAndRequest(body, kRecvTimeoutMs, *reply);
  if (opened == Opened::Refused) ReportRefusal(reply->head.AckFlag);
  if (opened != Opened::Yes) return;
  if (!SendRange(0, m_file.size())) {
    Report(QVNetMsgRemoteUpgradeReadFileFail);
    return;
  }
  FinishSendingProgress();

  if (SendChecksum(DataEndMark::Omit) != Verdict::Flashing) return;
  std::vector<QVNetUpgradeChannelProgress*> records;
  // Leaves without a closing report once the last bit is cleared; the callback has by then had a
  // record for each finished channel.
  while (AnyChannelBit(m_masks)) {
    // Unlike in OfferParts, a failed read is a failure here, since at least one channel has not
    // finished.
    if (!Receive(*reply)) {
      Report(QVNetMsgRemoteUpgradeClosed);
      return;
    }
    if (reply->head.MsgType != m_msgType) continue;
    if (!SplitChannelProgress(reply->Payload(), reply->PayloadSize(), records)) {
      QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "channel progress record length %u\n", reply->PayloadSize() >= 4 ? LeU32(reply->Payload()) : 0u);
      Report(QVNetMsgRemoteUpgradeClosed);
      return;
    }
    // The records point into the reply's buffer, which the next Receive fills again, so neither
    // this loop nor the callback may keep them.
    for (QVNetUpgradeChannelProgress* record : records) {
      // The callback may mark the record finished.
      Report(QVNetMsgRemoteUpgradeIPCPercent, reinterpret_cast<uintptr_t>(record));
      // Read after the callback has returned, so that a mark it made counts. A channel beyond the
      // masks clears nothing and does not bring the end of the loop nearer.
      if (record->finished != 0) ClearChannelBit(m_masks, record->channel);
    }
  }
}

void DevRemoteUpgrade::OfferRawStream() {
  // Both flags are set before any block goes out. This way never calls SendChecksum, so a running
  // checksum would have no use.
  m_foldChecksum = false;
  m_rawBlocks = true;
  auto reply = std::make_unique<MsgBuf>();
  const std::vector<uint8_t> body =
      RawStreamRequestBody(m_connection.SessionValue(), static_cast<uint32_t>(m_file.size()), m_name);
  const Opened opened = OpenAndRequest(body, kRawStreamRecvTimeoutMs, *reply);
  // A refusal is let through on purpose: its ack flag is already in `reply` and is looked up in
  // the same table as the final answer. A request refused with flag 3, for example, is reported as
  // the same version without any file bytes being sent.
  if (opened == Opened::Failed || opened == Opened::Stopped) return;
  if (opened == Opened::Yes) {
    if (!SendRange(0, m_file.size())) {
      Report(QVNetMsgRemoteUpgradeReadFileFail);
      return;
    }
    FinishSendingProgress();
    if (!Receive(*reply)) {
      QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "RecvRsp fail\n");
      Report(QVNetMsgRemoteUpgradeClosed);
      return;
    }
  }
  // Holds the final answer after a full transfer, or the refusal when nothing was sent.
  const uint16_t ackFlag = reply->head.AckFlag;
  for (const RawStreamAnswer& answer : kRawStreamAnswers) {
    if (answer.ackFlag != ackFlag) continue;
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "%s", answer.text);
    Report(answer.code);
    return;
  }
  // Reached only for flags outside the table, such as 5; the log line keeps the number, which the
  // status code does not show.
  QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "Upgrade file unknown error, ack:%d\n", static_cast<int>(ackFlag));
  Report(QVNetMsgRemoteUpgradeClosed);
}

}  // namespace qvnet
