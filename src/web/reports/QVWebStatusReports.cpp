/*
 * Decodes the binary status reports of a device into the JSON the pages read. reportData picks the
 * decoder by subtype and, for a channel state, by the login context. Each decoder lays a bounded
 * view over the payload and reads its fields at fixed byte offsets through the small helpers
 * below. The channel list differs: its payload is walked element by element, with a stride taken
 * from the payload itself. The functions keep no state between reports.
 */
#include "web/reports/QVWebStatusReports.h"

#include <climits>
#include <cstring>

#include "core/capability/DevReportRecords.h"

namespace {

using qvwrapper::WireView;

// Goes through qint64 because values above 2147483647 would turn negative in an int; a JSON number
// holds the whole 32-bit range exactly.
QJsonValue u32(const WireView& r, size_t offset) { return QJsonValue(static_cast<qint64>(r.U32(offset))); }
QJsonValue s32(const WireView& r, size_t offset) { return QJsonValue(static_cast<int>(r.S32(offset))); }
QJsonValue u8(const WireView& r, size_t offset) { return QJsonValue(static_cast<int>(r.U8(offset))); }
QJsonValue s8(const WireView& r, size_t offset) { return QJsonValue(static_cast<int>(r.S8(offset))); }
QJsonValue time(const WireView& r, size_t offset) { return QString::fromStdString(r.AlarmTime(offset)); }

// Appends zeros until the array has paddedTo entries, without reading further bytes: a count of
// 128 padded to 256 gives 128 bytes from the record and 128 zeros. With the default of 0 nothing
// is added.
QJsonArray bytes(const WireView& r, size_t offset, int count, int paddedTo = 0) {
  QJsonArray a;
  for (int i = 0; i < count; ++i) a.append(static_cast<int>(r.U8(offset + size_t(i))));
  for (int i = count; i < paddedTo; ++i) a.append(0);
  return a;
}

QJsonArray words(const WireView& r, size_t offset, int count) {
  QJsonArray a;
  // The index counts 32-bit words, hence the step of 4 bytes: the third word of a field at 348 is
  // read at 356.
  for (int i = 0; i < count; ++i) a.append(u32(r, offset + 4 * size_t(i)));
  return a;
}

WireView view(const void* payload, quint32 length, int recordBytes) {
  // The length is capped before the cast because a value above INT_MAX would become negative.
  return ReportView(static_cast<const char*>(payload), static_cast<int>(qMin<quint32>(length, INT_MAX)), recordBytes);
}

QJsonObject channelInfo(const WireView& r) {
  // The name is read through a raw pointer and not through the view's accessors, so its length has
  // to be bounded by hand on the next line.
  const char* name = reinterpret_cast<const char*>(r.data()) + 16;
  // The field is 20 bytes long from offset 16, cut to what the element holds: an element of 30
  // bytes leaves 14. At 16 bytes or fewer the count is 0, and nameText returns before touching the
  // pointer.
  const int nameBytes = r.size() > 16 ? static_cast<int>(qMin<size_t>(20, r.size() - 16)) : 0;
  return QJsonObject{{QStringLiteral("DevTypeL"), u32(r, 8)},
                     {QStringLiteral("DevTypeH"), u32(r, 12)},
                     {QStringLiteral("CurChnName"), QVWebStatusReports::nameText(name, nameBytes)},
                     {QStringLiteral("CurChnState"), s8(r, 36)},
                     {QStringLiteral("RecState"), s8(r, 37)},
                     {QStringLiteral("CurRecType"), s8(r, 38)},
                     {QStringLiteral("MDState"), s8(r, 39)},
                     {QStringLiteral("IOState"), s8(r, 40)},
                     {QStringLiteral("VLossState"), s8(r, 41)},
                     {QStringLiteral("HddState"), s8(r, 42)},
                     {QStringLiteral("MDSchedule"), s8(r, 43)},
                     {QStringLiteral("AlarmSchedule"), s8(r, 44)},
                     {QStringLiteral("ChannelNum"), u8(r, 45)},
                     {QStringLiteral("IPCDevTypeFlag"), u8(r, 46)},
                     {QStringLiteral("ProtocolType"), u32(r, 48)},
                     {QStringLiteral("Abilities"), u32(r, 52)},
                     {QStringLiteral("chnMode"), s8(r, 184)},
                     {QStringLiteral("AbilitiesEx"), u32(r, 192)}};
}

}  // namespace

QString QVWebStatusReports::nameText(const char* field, int bytes) {
  if (field == nullptr || bytes <= 0) return QString();
  const void* nul = std::memchr(field, 0, static_cast<size_t>(bytes));
  // Without a zero the whole field is text, since a name that fills it has no terminator.
  int n = nul ? static_cast<int>(static_cast<const char*>(nul) - field) : bytes;
  // A multi-byte character whose lead byte is among the last three bytes
  // but whose continuation bytes the field cut off is dropped whole.
  for (int back = 1; back <= 3 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(field[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    // The lead byte tells how long its character should be; plain ASCII needs one byte and so is
    // kept.
    const int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // When fewer bytes are left than needed, the cut goes back to the lead byte. A name ending in
    // E4 BD finds E4 at back 2 with need 3, so both bytes go; with E4 BD A0 the lead is at back 3
    // and the name stays whole.
    if (need > back) n -= back;
    break;
  }
  // Bytes that are no UTF-8 become U+FFFD.
  return QString::fromUtf8(field, n);
}

QJsonObject QVWebStatusReports::channelStateLong(const void* payload, quint32 length) {
  // The offsets belong to the long record only. The short one shares the first three fields, then
  // differs: "ProtocolType" is at 20 here and at 16 there, and "IPCDevTypeFlag" is a 32-bit word
  // here but a single byte there.
  const WireView r = view(payload, length, kLongAlarmBytes);
  return QJsonObject{{QStringLiteral("Channel"), u32(r, 0)},
                     {QStringLiteral("Status"), s32(r, 4)},
                     {QStringLiteral("AlarmTime"), time(r, 8)},
                     {QStringLiteral("RecState"), s8(r, 16)},
                     {QStringLiteral("CurRecType"), s8(r, 17)},
                     {QStringLiteral("Schedule"), s8(r, 18)},
                     {QStringLiteral("RecEnable"), s8(r, 19)},
                     {QStringLiteral("ProtocolType"), u32(r, 20)},
                     {QStringLiteral("Abilities"), u32(r, 24)},
                     {QStringLiteral("IPCDevTypeFlag"), u32(r, 92)},
                     {QStringLiteral("InputNum"), u8(r, 97)},
                     {QStringLiteral("OutputNum"), u8(r, 98)},
                     {QStringLiteral("bChnMode"), u8(r, 552)},
                     {QStringLiteral("AbilitiesEx"), u32(r, 560)}};
}

QJsonObject QVWebStatusReports::channelStateShort(const void* payload, quint32 length) {
  const WireView r = view(payload, length, kShortAlarmBytes);
  return QJsonObject{{QStringLiteral("Channel"), u32(r, 0)},
                     {QStringLiteral("Status"), s32(r, 4)},
                     {QStringLiteral("AlarmTime"), time(r, 8)},
                     {QStringLiteral("ProtocolType"), u32(r, 16)},
                     {QStringLiteral("Abilities"), u32(r, 20)},
                     {QStringLiteral("IPCDevTypeFlag"), u8(r, 28)}};
}

QJsonObject QVWebStatusReports::allStatus(const void* payload, quint32 length, bool hybridRecorder) {
  // The view covers the fixed record size, so every offset below must stay under kAllStatusBytes;
  // the highest read is byte 2120, the last of "PageIntelligentChnExt".
  const WireView r = view(payload, length, kAllStatusBytes);
  QJsonObject j{{QStringLiteral("AlarmTime"), time(r, 0)},
                {QStringLiteral("RecordEnable"), u32(r, 8)},
                {QStringLiteral("RecordStatus"), u32(r, 12)},
                {QStringLiteral("MotionEnable"), u32(r, 16)},
                {QStringLiteral("MotionStatus"), u32(r, 20)},
                {QStringLiteral("IOEnable"), u32(r, 24)},
                {QStringLiteral("IOStatus"), u32(r, 28)},
                {QStringLiteral("VLossStatus"), u32(r, 32)},
                {QStringLiteral("HddStatus"), bytes(r, 36, 8)},
                {QStringLiteral("RecordAllStatus"), bytes(r, 300, 32)},
                {QStringLiteral("FtpNewVersFlag"), u8(r, 332)},
                {QStringLiteral("zeroChSwitch"), u8(r, 335)},
                {QStringLiteral("AudioStatus"), u32(r, 336)},
                {QStringLiteral("IntelligentChnStatus"), u32(r, 344)},
                {QStringLiteral("IntelligentChnStatusExt"), words(r, 348, 6)},
                {QStringLiteral("IntelligentStatus"), u32(r, 372)},
                {QStringLiteral("CameraCoverSwitch"), u32(r, 376)},
                {QStringLiteral("CameraCoverState"), u32(r, 380)},
                {QStringLiteral("MotionStatusExt"), words(r, 384, 8)},
                {QStringLiteral("IOStatusExt"), words(r, 416, 8)},
                {QStringLiteral("PIRStatusExt"), words(r, 704, 8)},
                {QStringLiteral("SmokeStatusExt"), words(r, 736, 8)},
                {QStringLiteral("PageIntelligentChn"), bytes(r, 768, 128, 256)},
                {QStringLiteral("InputNum"), bytes(r, 896, 256)},
                {QStringLiteral("OutputNum"), bytes(r, 1152, 256)},
                {QStringLiteral("PirEnable"), u32(r, 1408)},
                {QStringLiteral("PirStatus"), u32(r, 1412)},
                {QStringLiteral("PlaybackState"), u8(r, 1960)},
                {QStringLiteral("PageIntelligentChnExt"), bytes(r, 1993, 128, 256)}};
  QJsonArray recordExt;
  // Eight rows of 32 bytes follow one another from 448: row 7 starts at 672 and ends at 703, just
  // before "PIRStatusExt" at 704. The page gets them as an array of arrays.
  for (size_t k = 0; k < 8; ++k) recordExt.append(bytes(r, 448 + 32 * k, 32));
  j.insert(QStringLiteral("RecordAllStatusExt"), recordExt);
  if (hybridRecorder) {
    // The hybrid recorder's pages ask for these flags to show the upgrade
    // offer; "VersFlag" repeats the byte of "FtpNewVersFlag".
    j.insert(QStringLiteral("OldVer"), true);
    j.insert(QStringLiteral("NewVer"), true);
    j.insert(QStringLiteral("DevType"), true);
    j.insert(QStringLiteral("VersFlag"), u8(r, 332));
  }
  return j;
}

bool QVWebStatusReports::channelStatus(const void* payload, quint32 length, int channelCount, QJsonArray& out) {
  // Emptied first, so a refused payload leaves no elements from an earlier call.
  out = QJsonArray();
  const auto* bytes = static_cast<const uint8_t*>(payload);
  // Must come before the size word is read, which needs a payload of at least four bytes.
  if (bytes == nullptr || length < kMinElementBytes) return false;
  // The first element's size word sets the stride for the whole payload; the size words of later
  // elements are not consulted.
  const quint32 elementBytes = WireView(bytes, length).U32(0);
  if (elementBytes < kMinElementBytes) return false;
  // A count of zero or less gives an empty list and still returns true.
  for (int i = 0; i < channelCount; ++i) {
    // Computed in 64 bits because the element size comes from the payload: index 3 with a size of
    // 2000000000 gives 6000000000, which would wrap in 32 bits and could slip past the length
    // check.
    const quint64 begin = quint64(i) * elementBytes;
    // With elements of 312 bytes and a payload of 1000, the third ends at 936 and is kept; the
    // fourth would end at 1248, so the list stops at three even if channelCount is larger.
    if (begin + elementBytes > length) break;  // the payload ends inside this element
    // An element longer than the known record is read only up to kChannelBytes, while the stride
    // stays the full size. A shorter one gets a view of its own size, so its missing fields are
    // not taken from the next element.
    out.append(channelInfo(WireView(bytes + begin, qMin<quint32>(elementBytes, kChannelBytes))));
  }
  return true;
}

bool QVWebStatusReports::reportData(quint16 subType, const void* payload, quint32 length,
                                    const QVWebReportContext& context, QJsonValue& data) {
  switch (subType) {
    case kChannelState:
      // alarmChannels is tested first and decides for every device type; the device type matters
      // only when it is false.
      if (context.alarmChannels) {
        data = channelStateLong(payload, length);
      } else if (context.deviceType == kDevRecorder) {
        // The recorder's pages read "Data"."Data"."Channel".
        data = QJsonObject{{QStringLiteral("Data"), channelStateShort(payload, length)}};
      } else {
        // Still returns true: the page gets a report whose data is null, which differs from being
        // told nothing.
        data = QJsonValue(QJsonValue::Null);
      }
      return true;
    case kAllStatus:
      data = allStatus(payload, length, context.deviceType == kDevHybridRecorder);
      return true;
    case kChannelStatus: {
      // Filled locally, so data keeps its old value when the payload is refused.
      QJsonArray channels;
      if (!channelStatus(payload, length, context.channelCount, channels)) return false;
      data = channels;
      return true;
    }
    default:
      return false;
  }
}
