// Record-form status and alarm reports: the channel status report (190),
// the all-status report (610), the per-channel status records (611) and the
// alarm reports, decoded into the channel records and announced.
#include <QtGlobal>

#include "core/CoreLog.h"
#include "core/capability/DigitalChannel.h"
#include "core/capability/QVDevParamWrap.h"

namespace {

using qvwrapper::WireView;

constexpr int kAllStatusBytes = 2220;
constexpr int kChannelRecordBytes = 312;
// Channels that the masks and blocks of the reports cover.
constexpr size_t kReportChannels = 288;
// Blocks of 32 channels after the first 32. 32 + 8 * 32 = 288 gives kReportChannels, so the two
// constants must change together; the index into words in allStatusReport depends on it.
constexpr size_t kExtBlocks = 8;

// Gives 0 or 1. bit must stay below 32, since a larger shift of a 32-bit word is undefined;
// callers pass a channel number modulo 32.
qint8 Bit8(uint32_t word, unsigned bit) { return static_cast<qint8>((word >> bit) & 1u); }

// inputStrcut asks this before its own switch, so a type listed here never reaches noticeReport.
// Being listed is not enough to be announced: fillChAlaramStatus has the last word, and it turns
// 272 away.
bool IsAlarmReport(int type) {
  switch (type) {
    case 187: case 189: case 191: case 192: case 207: case 215: case 216: case 218:
    case 248: case 249: case 250: case 251: case 259: case 272:
    case 861:  // the sound alarm, reported in the alarm record's form
      return true;
    default:
      return false;
  }
}

// Kind bits of a type-251 report and the alarm each stands for, first match wins.
struct KindAlarm {
  uint bit;
  int type;
};
// The order decides when several bits are set: a kind of 0x60 holds 0x20 and 0x40 and becomes 216.
// fillChAlaramStatus and refineAlarm both walk this table, so an accepted kind always has an alarm
// type.
constexpr KindAlarm kIntelKinds[] = {{0x08, 215}, {0x20, 216}, {0x40, 218}, {0x80, 248}, {0x100, 249}, {0x200, 250}};

}  // namespace

void QVDevParamWrap::inputStrcut(int type, const char* data, int len) {
  // A missing payload or a negative length counts as an empty one, so the code below can convert
  // len to an unsigned size without wrapping.
  if (data == nullptr || len < 0) len = 0;
  if (IsAlarmReport(type)) {
    // The device information says which form every alarm record has.
    if ((intKey("GetAlarmChns") & 0xFF) != 0)
      chAlaramStatus(type, ReadReportRecord<QvNetAlarmRpt>(data, len));
    else
      chAlaramStatus(type, ReadReportRecord<DevStatRpt>(data, len));
    return;
  }
  switch (type) {
    case 190: channelStatusReport(data, len); return;
    case 610: allStatusReport(data, len); return;
    case 611: channelRecordsReport(data, len); return;
    default: noticeReport(type, data, len); return;
  }
}

// Only the low byte of value is kept, so 0x101 gives 1. With enable at 0 the result is 0 whatever
// value says.
void QVDevParamWrap::ipcStatusFill(char& out, uint value, uint enable) {
  out = enable != 0 ? static_cast<char>(value & 0xFF) : 0;
}

void QVDevParamWrap::channelStatusReport(const char* data, int len) {
  int ch = -1;
  if ((intKey("GetAlarmChns") & 0xFF) != 0) {
    const QvNetAlarmRpt rpt = ReadReportRecord<QvNetAlarmRpt>(data, len);
    // Here the field is a channel number, while chAlaramStatus reads the same field as a bit mask.
    // 0xFFFFFFFF becomes -1 and is turned away by the range check.
    ch = static_cast<int32_t>(rpt.Channel);
    ChnStatusInfo* record = ch >= 0 && static_cast<size_t>(ch) < m_chnStatus.size() ? &m_chnStatus[ch] : nullptr;
    if (!record) return;
    record->recState = static_cast<qint8>(rpt.RecState);
    // A channel with recording disabled is kept as not recording, even if the device still reports
    // a state for it.
    if (rpt.RecEnable == 0 && rpt.RecState != 0) record->recState = 0;
    record->state = static_cast<qint8>(rpt.Status & 0xFF);
    record->abilities = rpt.Abilities;
    qCDebug(lcDevParam) << "000ch:" << ch << "status:" << rpt.Status;
  } else {
    const DevStatRpt rpt = ReadReportRecord<DevStatRpt>(data, len);
    ch = rpt.Channel;
    // Records are never removed, so there can be more of them than the present device has
    // channels; ChannelNum is therefore checked as well as the record count.
    if (ch < 0 || ch >= intKey("ChannelNum") || static_cast<size_t>(ch) >= m_chnStatus.size()) return;
    ChnStatusInfo& record = m_chnStatus[ch];
    record.state = static_cast<qint8>(rpt.Status & 0xFF);
    record.abilities = rpt.Abilities;
    qCDebug(lcDevParam) << "111ch:" << ch << "status:" << rpt.Status;
  }
  // ch is a valid index here because both branches return early otherwise. An online channel asks
  // for a fresh device status before its own change is announced.
  if (m_chnStatus[ch].state == 2) emit queryDevStatus();
  emit updateChState(ch, 0);
}

void QVDevParamWrap::allStatusReport(const char* data, int len) {
  const WireView r = ReportView(data, len, kAllStatusBytes);
  if (isIPCDevice()) {
    if (!m_chnStatus.empty()) {
      ChnStatusInfo& first = m_chnStatus.front();
      char value = 0;
      // An IP camera sends pairs of words, enable first and value after it, and has just the first
      // record to fill. Other devices use the same area for bit masks, so the offsets of the two
      // branches must not be mixed.
      ipcStatusFill(value, r.U32(12), r.U32(8));
      first.recState = value;
      ipcStatusFill(value, r.U32(20), r.U32(16));
      first.motionAlarm = value;
      ipcStatusFill(value, r.U32(28), r.U32(24));
      first.ioAlarm = value;
      ipcStatusFill(value, r.U32(1412), r.U32(1408));
      first.pirAlarm = value;
    }
  } else {
    // The bit words of channels 0-31 and of each block of 32 beyond.
    struct Words {
      uint32_t motion, io, pir;
    };
    Words words[1 + kExtBlocks];
    words[0] = {r.U32(20), r.U32(28), r.U32(1412)};
    for (size_t k = 0; k < kExtBlocks; ++k) words[1 + k] = {r.U32(384 + 4 * k), r.U32(416 + 4 * k), r.U32(704 + 4 * k)};
    const uint32_t vloss = r.U32(32);
    const uint channelNum = static_cast<uint>(intKey("ChannelNum"));
    const uint analogNum = static_cast<uint>(intKey("AnalogChNum"));
    // The limit of 288 keeps i / 32 at 8 or less, the last index of words.
    const size_t channels = qMin(m_chnStatus.size(), kReportChannels);
    for (size_t i = 0; i < channels; ++i) {
      ChnStatusInfo& record = m_chnStatus[i];
      const size_t block = i / 32;  // 0: channels 0-31; k + 1: block k of the extension
      const unsigned j = static_cast<unsigned>(i % 32);
      // Recording states are whole bytes, the alarms single bits. Channel 70 is block 2, j 6: its
      // recording byte is at 448 + 32 + 6 = 486, and its motion flag is bit 6 of the word at 384 +
      // 4 = 388.
      record.recState = block == 0 ? r.S8(300 + i) : r.S8(448 + 32 * (block - 1) + j);
      record.motionAlarm = Bit8(words[block].motion, j);
      record.ioAlarm = Bit8(words[block].io, j);
      record.pirAlarm = Bit8(words[block].pir, j);
      // The report has one video loss word, for channels 0 to 31, and it is applied to analog
      // channels alone.
      if (block == 0 && !IsDigtalChannel(m_devType, channelNum, analogNum, i)) {
        const qint8 lost = Bit8(vloss, j);
        if (lost != record.vlossState) {
          record.vlossState = lost;
          // A change is announced only during the first all-status report after init; in later
          // ones it is stored without this signal.
          if (m_bFirstAllStatus) emit videoLossReq(lost == 1, static_cast<int>(i));
        }
      }
    }
  }
  // Cleared after the loop, so every channel of the first report has had its chance to announce a
  // video loss.
  m_bFirstAllStatus = false;
  emit updateChState(-1, 1);
  // The worst disk state: the first disk of 1 to 7 in state 2 or more, else disk 8.
  int hdd = r.U8(36 + 7);
  // The search stops at the first match, not the highest: states 0, 3, 5 announce 3. If disks 1 to
  // 7 are all below 2, the byte of disk 8 is announced whatever it holds.
  for (size_t d = 0; d < 7; ++d) {
    if (r.U8(36 + d) >= 2) {
      hdd = r.U8(36 + d);
      break;
    }
  }
  emit hddAlaramSig(hdd);
}

void QVDevParamWrap::channelRecordsReport(const char* data, int len) {
  if (data == nullptr) return;
  const WireView payload(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(len));
  const int32_t firstSize = payload.S32(0);
  if (firstSize > 0) {
    // The first record's size only bounds how many records to expect: 1000 bytes with a first size
    // of 312 allow 3. Each record still states its own size.
    const size_t count = qMin(m_chnStatus.size(), static_cast<size_t>(len / firstSize));
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
      const int32_t size = payload.S32(offset);
      // A size of 0 or less would never advance, and one beyond the remaining bytes is a cut-off
      // record; both end the walk. This check also keeps offset at or below len, so the
      // subtraction cannot wrap.
      if (size <= 0 || static_cast<size_t>(size) > static_cast<size_t>(len) - offset) break;
      // A record shorter than the fields reads zeros, never the next record.
      const WireView rec(payload.data() + offset, qMin<size_t>(static_cast<size_t>(size), kChannelRecordBytes));
      ChnStatusInfo& record = m_chnStatus[i];
      record.state = rec.S8(36);
      record.abilities = rec.U32(52);
      record.chnMode = rec.S8(184);
      // Steps by the stated size, not by kChannelRecordBytes, so longer records are passed over
      // whole.
      offset += static_cast<size_t>(size);
    }
  }
  qCDebug(lcDevParam) << "ch stats sig send";
  emit updateChState(-1, 0);
}

void QVDevParamWrap::chAlaramStatus(int type, const QvNetAlarmRpt& rpt) {
  const int channelNum = intKey("ChannelNum");
  // A negative ChannelNum is raised to 0 before the cast, which would otherwise turn it into a
  // huge count. The limit of 288 keeps the index into the extension words at 7 or less.
  const size_t channels =
      qMin(qMin(static_cast<size_t>(qMax(channelNum, 0)), m_chnStatus.size()), kReportChannels);
  for (size_t i = 0; i < channels; ++i) {
    uint32_t mask = 0;
    uint32_t states = 0;
    unsigned bit = 0;
    if (i < 32) {
      mask = rpt.Channel;
      states = rpt.Status;
      bit = static_cast<unsigned>(i);
    } else {
      // Channel 70 uses extension word (70 - 32) / 32 = 1, bit 6.
      mask = rpt.ChannelExt[(i - 32) / 32];
      states = rpt.StatusExt[(i - 32) / 32];
      bit = static_cast<unsigned>((i - 32) % 32);
    }
    // A channel outside the mask is left as it was; a channel in the mask with state bit 0 has its
    // alarm cleared and announced.
    if (((mask >> bit) & 1u) == 0) continue;
    const int state = static_cast<int>((states >> bit) & 1u);
    if (!fillChAlaramStatus(type, static_cast<char>(state), static_cast<int>(i), rpt.AlarmType)) continue;
    const int alarm = refineAlarm(type, rpt.AlarmType);
    emit updatePreviewAlarmPic(i, alarm, state, rpt.AlarmTime);
    emit updateChAlaram(i, alarm, state, rpt.AlarmTime);
  }
}

void QVDevParamWrap::chAlaramStatus(int type, const DevStatRpt& rpt) {
  // This form names one channel by number, so one report changes at most one record.
  if (m_chnStatus.empty()) return;
  // A record for a channel the device does not have belongs to no channel.
  if (static_cast<uint32_t>(rpt.Channel) >= m_chnStatus.size()) {
    qCDebug(lcDevParam) << "alarm" << type << "for channel" << rpt.Channel << "outside the device's"
                        << m_chnStatus.size() << "channels dropped";
    return;
  }
  // The record keeps the low byte of the status, while the signal below carries all of it.
  if (!fillChAlaramStatus(type, static_cast<char>(rpt.Status & 0xFF), rpt.Channel, rpt.AlarmType)) return;
  emit updateChAlaram(static_cast<quint64>(rpt.Channel), refineAlarm(type, rpt.AlarmType), rpt.Status, rpt.AlarmTime);
}

bool QVDevParamWrap::fillChAlaramStatus(int type, char state, int ch, uint kind) {
  if (ch < 0 || static_cast<size_t>(ch) >= m_chnStatus.size()) return false;
  ChnStatusInfo& record = m_chnStatus[ch];
  const qint8 value = static_cast<qint8>(state);
  switch (type) {
    case 187: record.pirAlarm = value; return true;
    case 189:
      // Video loss applies to analog channels; false here makes the caller skip the signal too.
      if (isDigtalChannel(static_cast<quint64>(ch))) return false;
      record.vlossState = value;
      return true;
    case 191: record.motionAlarm = value; return true;
    case 192: record.ioAlarm = value; return true;
    // These alarms have no field in the record. True only lets the caller announce them.
    case 207: case 215: case 216: case 218: case 248: case 249: case 250: case 861:
      return true;
    case 251:
      for (const KindAlarm& k : kIntelKinds)
        if (kind & k.bit) return true;
      return false;
    case 259: record.chnMode = value; return true;
    default: return false;
  }
}

// Turns the generic type 251 into a specific one, so a kind of 0x40 is announced as 218. Other
// types pass through unchanged.
int QVDevParamWrap::refineAlarm(int type, uint kind) {
  if (type != 251) return type;
  for (const KindAlarm& k : kIntelKinds)
    if (kind & k.bit) return k.type;
  return type;
}
