// Notice reports: records that carry no channel state become one JSON object
// each, emitted by the model's signal for that notice. Nothing is stored.
#include <QDate>
#include <QJsonObject>
#include <QTime>
#include <cstring>
#include <string>

#include "core/CoreLog.h"
#include "core/capability/QVDevParamWrap.h"

namespace {

using qvwrapper::WireView;

// A NUL-padded text field, never read past the field or the payload.
QString Text(const WireView& r, size_t offset, size_t bytes) { return QString::fromStdString(r.Text(offset, bytes)); }

// Reads seven bytes from offset: a two-byte year, then one byte each for month to second. The
// memset comes first so that no byte of the struct that is not assigned below is left
// indeterminate in the copies that go out with signals.
DateTime DateTimeAt(const WireView& r, size_t offset) {
  DateTime t;
  std::memset(&t, 0, sizeof t);
  t.year = r.U16(offset);
  t.month = r.U8(offset + 2);
  t.day = r.U8(offset + 3);
  t.hour = r.U8(offset + 4);
  t.minute = r.U8(offset + 5);
  t.second = r.U8(offset + 6);
  return t;
}

// The cast to qint64 keeps words above the int range positive: 4294967295 goes into the JSON as
// that number, not as -1.
QJsonValue U32(const WireView& r, size_t offset) { return QJsonValue(static_cast<qint64>(r.U32(offset))); }
QJsonValue U8(const WireView& r, size_t offset) { return QJsonValue(static_cast<int>(r.U8(offset))); }

}  // namespace

// The fields are taken as this machine's local time and printed without a zone conversion. A
// record whose time is all zero makes an invalid QDate, so the result is an empty string.
QString QVDevParamWrap::getDataTime(const DateTime& t) {
  const QDateTime time(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::LocalTime);
  return time.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

// Each case decodes at fixed byte offsets, fills the one object o and emits it. The result tells
// whether the type is a known notice, not whether the payload held anything; inputStrcut, which
// calls this last, does not use it.
bool QVDevParamWrap::noticeReport(int type, const char* data, int len) {
  QJsonObject o;
  switch (type) {
    case 113: {  // a login locked out
      const WireView r = ReportView(data, len, 528);
      o["times"] = static_cast<int>(r.S32(4));
      o["Year"] = static_cast<int>(r.U16(8));
      o["Month"] = U8(r, 10);
      o["Day"] = U8(r, 11);
      o["Hour"] = U8(r, 12);
      o["Minute"] = U8(r, 13);
      o["Second"] = U8(r, 14);
      o["mac"] = Text(r, 16, 32);
      // The serial number takes the rest of the record, 528 - 48 = 480 bytes.
      o["serialNumber"] = Text(r, 48, 528 - 48);
      emit updateLoginForbidIP(o);
      return true;
    }
    case 203: {  // FTP upgrade progress
      const WireView r = ReportView(data, len, 4);
      o["UpgradeProcess"] = U8(r, 0);
      o["UpgradeStatus"] = U8(r, 1);
      qCDebug(lcDevParam) << "ftp upgrade UpgradeProcess:" << r.U8(0) << "UpgradeStatus:" << r.U8(1);
      emit updateUpgradeStatus(o);
      return true;
    }
    case 213: {  // disk state
      const WireView r = ReportView(data, len, 44);
      // Decoded once because it goes out twice: as text inside the JSON object and as the raw
      // DateTime of updateHddAlarm.
      const DateTime time = DateTimeAt(r, 36);
      o["HddStatus"] = U8(r, 0);
      o["HddSN"] = Text(r, 4, 32);
      o["AlarmTime"] = getDataTime(time);
      emit updateHddStatus(o);
      emit updateHddAlarm(213, r.U8(0), time);
      return true;
    }
    case 252: {  // fisheye display
      const WireView r = ReportView(data, len, 16);
      o["code_mode"] = U8(r, 0);
      o["curShowMode"] = U8(r, 1);
      o["curStreamNum"] = U8(r, 2);
      emit updateFishEyeIpcStatus(o);
      return true;
    }
    case 253: {  // zoom and focus of a PTZ camera
      const WireView r = ReportView(data, len, 56);
      // The mask is passed on as the device sent it; receivers pick out the channel bits
      // themselves.
      o["ChannelMask"] = U32(r, 4);
      o["curZoomValue"] = U32(r, 8);
      o["zoomStep"] = U32(r, 12);
      o["curFocusValue"] = U32(r, 16);
      o["focusStep"] = U32(r, 20);
      o["autoFocusState"] = U8(r, 24);
      emit updatePTZIpcStat(o);
      return true;
    }
    case 258: {  // light and audio of a camera
      const WireView r = ReportView(data, len, 72);
      o["chn"] = U32(r, 4);
      o["FloodLightMode"] = U8(r, 8);
      o["FloodLightValue"] = U8(r, 9);
      o["AudioAlarmSwitch"] = U8(r, 10);
      o["FlashLight"] = U8(r, 11);
      o["LineOutVolume"] = U8(r, 12);
      o["FlashFrequency"] = U8(r, 13);
      o["isDualtalkWorking"] = U8(r, 14);
      emit updateFloodLight(o);
      return true;
    }
    case 275: {
      const WireView r = ReportView(data, len, 616);
      o["ClientAutoLogoutTime"] = U32(r, 556);
      emit updateClientAutoLogoutTime(o);
      return true;
    }
    case 615: {  // firmware offer of an HTTP upgrade
      const WireView r = ReportView(data, len, 320);
      o["OldVersion"] = Text(r, 0, 8);
      o["NewVersion"] = Text(r, 8, 8);
      o["model"] = Text(r, 16, 16);
      o["message"] = Text(r, 32, 256);
      // The signal takes o by non-const reference, so a directly connected slot works on this
      // local object. It is gone when the function returns, and a slot that needs it later must
      // copy it.
      emit httpUgradeInfo(o);
      return true;
    }
    case 616: {  // last recording of a channel
      const WireView r = ReportView(data, len, 32);
      // The time fills bytes 0 to 6 and byte 7 is skipped, which puts the channel at 8.
      o["LastTime"] = getDataTime(DateTimeAt(r, 0));
      o["ChannelNo"] = U8(r, 8);
      o["RecType"] = U8(r, 9);
      emit updateDevLastRecord(o);
      return true;
    }
    // Known types that are dropped on purpose: they return true without a signal, so they differ
    // from an unknown type.
    case 205:
    case 206:
      qCDebug(lcDevParam) << "discard msg :" << type;
      return true;
    case 212:
      qCDebug(lcDevParam) << "for ipc unprocess msg :" << type;
      return true;
    default:
      return false;
  }
}
