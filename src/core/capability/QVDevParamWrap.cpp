/*
 * Answers what a device and its channels can do, from a copy of the login's device information and
 * one status record per channel. init comes first after each login: it stores the JSON, derives a
 * few flags and makes room for the records, which the report decoders then fill. Most device
 * questions look up their key again at each call, and a missing key reads as 0 or false. Channel
 * questions add the ability bits of the record, or of an all-zero one for an unknown channel. For
 * a non-zero vendor init also starts the timer that drives expireAlarms.
 */
#include "core/capability/QVDevParamWrap.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QVariant>

#include "core/CoreLog.h"
#include "core/capability/DigitalChannel.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"

namespace {

// More channel records than any device reports; a larger ChannelNum is cut.
constexpr int kMaxChannelRecords = 1024;

constexpr quint32 kPirAltHighType = 0x51560305;
constexpr quint32 kPirAltLowType = 0x3120101;
// First value and width of one range, 0x2000000 to 0x5FFFFFF. kPirAltLowType lies inside it, so
// that model counts as wireless too.
constexpr quint32 kWirelessLowTypeFirst = 0x2000000;
constexpr quint32 kWirelessLowTypeSpan = 0x3FFFFFF;

// The system's steady clock and local time.
class SteadyAlarmClock : public QVAlarmClock {
 public:
  // Time counts from the construction of this object, so readings of two clocks cannot be
  // compared.
  SteadyAlarmClock() { m_origin.start(); }
  qint64 monotonicMs() const override { return m_origin.elapsed(); }
  QDateTime now() const override { return QDateTime::currentDateTime(); }

 private:
  QElapsedTimer m_origin;  // monotonic on Linux
};

// A number as an unsigned 32-bit word: 2147483648 and -2147483648 both keep
// bit 31; numeric texts count; anything else reads 0.
quint32 UnsignedReading(const QJsonValue& value) {
  if (value.isDouble()) {
    const double d = value.toDouble();
    if (d >= 0 && d <= 4294967295.0) return static_cast<quint32>(static_cast<qint64>(d));
    // Converting a negative double straight to an unsigned type is undefined, so it goes through
    // signed types first: -1 becomes 0xFFFFFFFF.
    if (d < 0 && d >= -2147483648.0) return static_cast<quint32>(static_cast<qint32>(static_cast<qint64>(d)));
    return 0;
  }
  return value.toVariant().toUInt();
}

// Shifting by 64 or more is undefined, so such bits read as not set. Bits 32 to 63 of a 32-bit
// flag word also read as not set.
bool Bit(quint64 word, quint64 bit) { return bit < 64 && ((word >> bit) & 1u) != 0; }

bool EditionA() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings != nullptr && settings->m_bEditionA;
}

bool EditionB() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings != nullptr && settings->m_bEditionB;
}

}  // namespace

QVDevParamWrap::QVDevParamWrap(QObject* parent)
    : QObject(parent), m_alarmTimer(this), m_clock(std::make_shared<SteadyAlarmClock>()) {
  // Signals carry DateTime by value, and a queued connection can copy only registered types.
  qRegisterMetaType<DateTime>("DateTime");
  // The timer is only set up here; init starts it.
  m_alarmTimer.setInterval(kAlarmTimerMs);
  connect(&m_alarmTimer, &QTimer::timeout, this, &QVDevParamWrap::expireAlarms);
}

QVDevParamWrap::~QVDevParamWrap() = default;

// Null brings back the system clock, with a new starting point. Receipt times noted under the
// former clock do not fit the new one, so install a clock before alarms are remembered.
void QVDevParamWrap::setAlarmClock(std::shared_ptr<const QVAlarmClock> clock) {
  m_clock = clock ? std::move(clock) : std::make_shared<SteadyAlarmClock>();
}

void QVDevParamWrap::init(int devType, QJsonObject& devInfo, int vendorType) {
  m_bFirstAllStatus = true;
  m_devType = devType;
  m_devInfo = devInfo;
  m_vendorType = vendorType;

  m_uiType = intKey("UiType");
  int channels = intKey("ChannelNum");
  const int analog = intKey("AnalogChNum");
  const quint32 highType = flagKey("HighType");
  const quint32 lowType = flagKey("LowType");

  if (highType == kPirAltHighType && lowType == kPirAltLowType) m_bPirAltModel = true;
  // One unsigned comparison tests both ends of the range: a lower value wraps, as 0x1FFFFFF -
  // 0x2000000 gives 0xFFFFFFFF, which is above the span.
  if (lowType - kWirelessLowTypeFirst <= kWirelessLowTypeSpan) m_bWireless = true;
  const int alarmInputs = intKey("AlarmInNum");
  m_bAlarmInput = alarmInputs >= 1 && alarmInputs <= 16;

  if (channels > kMaxChannelRecords) {
    qCWarning(lcDevParam) << "device reports" << channels << "channels; keeping" << kMaxChannelRecords;
    channels = kMaxChannelRecords;
  }
  // An IP camera, or a device whose channels are all analog, starts with every channel online. The
  // test for 0 keeps a device that reports no channels at all from counting as all analog.
  const bool allOnline = m_devType == 4 || (analog != 0 && analog == channels);
  // Growing keeps the states already stored, and a smaller ChannelNum leaves the surplus records
  // in place. The loop below therefore always finds its index.
  if (channels > 0 && static_cast<size_t>(channels) > m_chnStatus.size()) m_chnStatus.resize(channels);
  for (int i = 0; i < channels; ++i)
    if (allOnline) m_chnStatus[i].state = 2;

  if (m_vendorType == 0) {
    // Either bit 11 of PageControl or an account login switches the playback stream choice on;
    // nothing here switches it off again.
    const bool pagePlaybackStream = m_devInfo.contains("PageControl") && Bit(flagKey("PageControl"), 11);
    const bool accountLogin = QVSessionState::loginType() == QVSessionState::kAccountLogin;
    if (pagePlaybackStream || accountLogin) {
      if (QVAppSettings* settings = QVAppSettings::instance())
        settings->setEdition(QVEditionFlag::playbackStreamChoice, true);
    }
  }
  if (m_vendorType != 0) m_alarmTimer.start();
}

// ---- Readings ------------------------------------------------------------------

int QVDevParamWrap::intKey(const char* key) const { return m_devInfo.value(QLatin1String(key)).toInt(0); }

// Flag words must not be read with intKey: toInt falls back to 0 for a number outside the int
// range, so a word with bit 31 set would lose all its bits.
quint32 QVDevParamWrap::flagKey(const char* key) const { return UnsignedReading(m_devInfo.value(QLatin1String(key))); }

// Goes through QVariant so that true, a non-zero number and a text such as "1" all count, while
// "0", "false" and an empty text do not.
bool QVDevParamWrap::boolKey(const char* key) const { return m_devInfo.value(QLatin1String(key)).toVariant().toBool(); }

// The reference may point into the vector, so use it at once: a later init that adds records can
// move them. The static record stands in for an unknown channel, which makes its ability tests
// false.
const ChnStatusInfo& QVDevParamWrap::recordOrZero(quint64 ch) const {
  static const ChnStatusInfo kZero;
  return ch < m_chnStatus.size() ? m_chnStatus[static_cast<size_t>(ch)] : kZero;
}

const ChnStatusInfo* QVDevParamWrap::channelRecord(int ch) const {
  return ch >= 0 && static_cast<size_t>(ch) < m_chnStatus.size() ? &m_chnStatus[static_cast<size_t>(ch)] : nullptr;
}

// ---- Channels -------------------------------------------------------------------

int QVDevParamWrap::getChState(int ch) const {
  const ChnStatusInfo* record = channelRecord(ch);
  return record ? record->state : -1;
}

int QVDevParamWrap::getRecordState(int ch) const {
  const ChnStatusInfo* record = channelRecord(ch);
  return record ? record->recState : -1;
}

bool QVDevParamWrap::getRecFlag(int ch, int type) const {
  const ChnStatusInfo* record = channelRecord(ch);
  if (!record) return false;
  switch (type) {
    case 187: return record->pirAlarm == 1;
    case 191: return record->motionAlarm == 1;
    case 192: return record->ioAlarm == 1;
    default: return false;
  }
}

bool QVDevParamWrap::isDigtalChannel(quint64 ch) const {
  return IsDigtalChannel(m_devType, static_cast<uint>(intKey("ChannelNum")), static_cast<uint>(intKey("AnalogChNum")),
                         ch);
}

// ---- Capabilities ----------------------------------------------------------------

bool QVDevParamWrap::isContentedControlBit(quint64 kind, quint64 bit) const {
  // The position in this table is the kind number, so the order must not change.
  static const char* const kWords[] = {"ControlBit", "ControlBit2", "PageControl", "PageControl2"};
  if (kind < 4) return Bit(flagKey(kWords[kind]), bit);
  if (kind != 4) return false;
  const QJsonValue value = m_devInfo.value(QLatin1String("ControlBitArray"));
  if (!value.isArray()) return false;
  const QJsonArray array = value.toArray();
  qCDebug(lcDevParam) << "ControlBitArray" << array << "size" << array.size();
  // Bit 41, for example, is bit 9 of element 41 / 32 = 1. An array too short to hold the element
  // means not supported.
  const quint64 element = bit / 32;
  if (element >= static_cast<quint64>(array.size())) return false;
  return Bit(UnsignedReading(array.at(static_cast<int>(element))), bit % 32);
}

bool QVDevParamWrap::isSupportDevTalk() const { return intKey("DualtalkShowTag") != 0; }

QString QVDevParamWrap::getDevTalkMode(int& mode, quint64 ch) const {
  // mode is set on every path, and a missing TalkMode reads 0 and gives "old mode". For modes
  // other than 0, 3 and 4 the channel's abilities decide, full duplex winning if both bits are
  // set; with neither, the text is empty.
  mode = intKey("TalkMode");
  if (mode == 0 || mode == 3) return QStringLiteral("old mode");
  if (mode == 4) return QStringLiteral("analogue audio");
  const quint32 abilities = recordOrZero(ch).abilities;
  if (abilities & kAbilityTalkFullDuplex) return QStringLiteral("full duplex");
  if (abilities & kAbilityTalkHalfDuplex) return QStringLiteral("half duplex");
  return QString();
}

bool QVDevParamWrap::isSupportFisheye(quint64 ch) const {
  // A camera describes itself in a nested FishEye object. If that is missing, the lookup runs on
  // an empty object and gives false.
  if (isIPCDevice()) return m_devInfo.value(QLatin1String("FishEye")).toObject().value(QLatin1String("isFishEye")).toInt(0) != 0;
  return (recordOrZero(ch).abilities & kAbilityFisheye) != 0;
}

bool QVDevParamWrap::isSupportFaceAlarm() const { return isContentedControlBit(4, 6); }
bool QVDevParamWrap::isSupportFaceOperator() const { return isContentedControlBit(4, 7); }
bool QVDevParamWrap::isSupportPicPlayBack() const { return isContentedControlBit(4, 11); }

bool QVDevParamWrap::isSupportMobileStream(quint64 ch) const {
  // The bit works in reverse: set means no mobile stream, so a camera without a PageControl2 word
  // counts as supporting it.
  if (isIPCDevice()) return !Bit(flagKey("PageControl2"), 6);
  return isDigtalChannel(ch) && (recordOrZero(ch).abilities & kAbilityMobileStream) != 0;
}

bool QVDevParamWrap::isSupportAutoConnect(quint64 ch) const {
  if (isIPCDevice()) return true;
  const ChnStatusInfo& record = recordOrZero(ch);
  // chnMode counts only when the channel declares it valid; otherwise the device's wireless flag
  // decides.
  if (record.abilities & kAbilityChannelMode) return record.chnMode != 0;
  return !m_bWireless;
}

bool QVDevParamWrap::isSupportLightSetting(quint64 ch) const {
  if (isIPCDevice()) return Bit(flagKey("PageControl2"), 27);
  return (recordOrZero(ch).abilities & kAbilityLight) != 0;
}

bool QVDevParamWrap::isSupportPTZCtr() const { return !boolKey("PtzHiddenFlag"); }

bool QVDevParamWrap::isSupportPTZCtrForCh(quint64 ch) const {
  if (isIPCDevice()) return !boolKey("PtzHiddenFlag");
  return (recordOrZero(ch).abilities & kAbilityPtz) != 0;
}

bool QVDevParamWrap::isSupportHttpUpgrade() const {
  const bool supported = Bit(flagKey("ControlBit"), 25);
  if (supported) qCDebug(lcDevParam) << "support http upgrade";
  return supported;
}

bool QVDevParamWrap::isSupportFtpUpgrade() const {
  // Both are needed: a device that offers the upgrade and a login with administrator rights.
  const bool supported = intKey("RemoteFtpUpgradeSupport") != 0 && intKey("ISAdmin") != 0;
  if (supported) qCDebug(lcDevParam) << "support ftp upgrade";
  return supported;
}

bool QVDevParamWrap::isSupportPir() const {
  const quint32 pageControl2 = flagKey("PageControl2");
  // Which bit holds the PIR support depends on the edition: bit 5 (0x20) for edition B, and for
  // edition A on device type 3 unless it is the alternative model; bit 12 (0x1000) in all other
  // cases.
  if (EditionB() || (EditionA() && m_devType == 3 && !m_bPirAltModel)) return (pageControl2 & 0x20) != 0;
  return (pageControl2 & 0x1000) != 0;
}

bool QVDevParamWrap::isLoadImage(quint64 ch) const {
  if (Bit(flagKey("ControlBit"), 0)) {
    qCDebug(lcDevParam) << "00support Wireless device load image ";
    return true;
  }
  const quint32 highType = flagKey("HighType");
  const quint32 lowType = flagKey("LowType");
  if (EditionA() && highType == kPirAltHighType && lowType == kPirAltLowType) {
    qCDebug(lcDevParam) << "11support Wireless device load image ";
    return true;
  }
  // Unlike the model above, this one qualifies in every edition.
  if (highType == 0x51560305 && lowType == 0x2120901) return true;
  return isDigtalChannel(ch) && (recordOrZero(ch).abilities & kAbilityChannelMode) != 0;
}

bool QVDevParamWrap::LostIoAlarm() const { return intKey("AlarmInNum") == 0; }

bool QVDevParamWrap::isSupportIOAlarm() const {
  const int inputs = intKey("AlarmInNum");
  return inputs >= 1 && inputs <= 15;
}

bool QVDevParamWrap::isSupportRemoteLogOP() const {
  return boolKey("RemoteSearchLogFlag") && Bit(flagKey("UserSetRight"), 4);
}

bool QVDevParamWrap::isSupportRemotePlaybackReverse() const { return !isIPCDevice() && isContentedControlBit(1, 1); }

// Devices other than IP cameras are not asked for the bit and always give true.
bool QVDevParamWrap::isIPCSupportSDCard() const { return isIPCDevice() ? isContentedControlBit(0, 2) : true; }

bool QVDevParamWrap::isUseHDAndSD() const {
  if (m_devType != 6 || !EditionA()) return false;
  struct Model {
    quint32 high, low;
  };
  static const Model kWithoutChoice[] = {
      {0x51560609, 0x140700}, {0x51560609, 0x110900}, {0x51560609, 0x140500},
      {0x51560605, 0x140500}, {0x51560605, 0x120900}, {0x51560605, 0x110700},
  };
  const quint32 highType = flagKey("HighType");
  const quint32 lowType = flagKey("LowType");
  // A model is excluded only if both codes match the same row.
  for (const Model& m : kWithoutChoice)
    if (m.high == highType && m.low == lowType) return false;
  return true;
}

bool QVDevParamWrap::is5MPIPC() const {
  return isIPCDevice() && flagKey("HighType") == 0x51560406 && flagKey("LowType") == 0xD0000;
}

bool QVDevParamWrap::isLimitPreviewMainStream(int& count) const {
  const int previewNum = m_devInfo.value(QLatin1String("PreviewNum")).toVariant().toInt();
  // A PreviewNum that is 0 or missing means no limit. count is filled either way, so the caller
  // must use the result, not count, to tell a limit from the plain channel number.
  if (previewNum == 0) {
    count = intKey("ChannelNum");
    return false;
  }
  count = previewNum;
  return true;
}
