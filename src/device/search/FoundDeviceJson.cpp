/*
 * Turns the JSON text of a search result into a checked record, and a record into a request.
 * Reading parses the text, resets the record, then takes the text fields, the address check, the
 * four ranged numbers and the device type in that order. Each reader returns an empty string or a
 * reason; the first reason is logged and ends the reading. The request side only passes values to
 * devrequest, which builds the JSON.
 */
#include "device/search/FoundDeviceJson.h"

#include <json/json.h>

#include <cstring>
#include <limits>
#include <memory>

#include "device/search/DeviceSearchLog.h"
#include "device/search/DevinceInfo.h"
#include "wrapper/qt/DevRequests.h"

namespace {

// A text key and the most bytes its field holds in a device's answer
// (the answer's fixed fields keep one byte for the terminating NUL).
struct TextField {
  const char* key;
  int maxBytes;
  // A member pointer, so that one loop can fill different fields of the record.
  QString DevinceInfo::*field;
};

// The order matters for the log: ip comes first, so a later refusal can name the address, while
// mac is still empty if "p2p id" fails.
const TextField kTextFields[] = {
    {"ip", 51, &DevinceInfo::ip},
    {"p2p id", 71, &DevinceInfo::p2pId},
    {"mac addr", 35, &DevinceInfo::mac},
    {"dns1", 15, &DevinceInfo::dns1},
    {"dns2", 15, &DevinceInfo::dns2},
    {"device version", 39, &DevinceInfo::version},
    {"device name", 35, &DevinceInfo::name},
    {"netmask", 15, &DevinceInfo::netmask},
    {"gateway", 15, &DevinceInfo::gateway},
    {"network mode", 7, &DevinceInfo::networkMode},
};

// Null when the key is absent. A key that is present with a JSON null gives a non-null pointer, so
// the readers refuse it as a wrong type.
const Json::Value* member(const Json::Value& object, const char* key) {
  return object.find(key, key + std::strlen(key));
}

// Why a field failed, for the log line; empty when the value is kept.
QString readText(const Json::Value& object, const TextField& f, DevinceInfo& record) {
  const Json::Value* v = member(object, f.key);
  if (v == nullptr) return QString();
  if (!v->isString()) return QStringLiteral("is not a text");
  const std::string text = v->asString();
  // Counts UTF-8 bytes, not characters: a name of 12 three-byte characters has 36 bytes and is
  // refused against 35.
  if (text.size() > static_cast<size_t>(f.maxBytes))
    return QStringLiteral("has %1 bytes, more than %2").arg(text.size()).arg(f.maxBytes);
  record.*f.field = QString::fromStdString(text);
  return QString();
}

// A missing key is accepted as 0 only when low is not above 0: a channel count may be absent, a
// port with low 1 may not.
QString readInteger(const Json::Value& object, const char* key, qint64 low, qint64 high, qint64& out) {
  out = 0;
  const Json::Value* v = member(object, key);
  if (v == nullptr) return low > 0 ? QStringLiteral("is missing") : QString();
  // isIntegral also accepts a whole number written as 5.0. isInt64 must hold before asInt64, which
  // cannot convert a larger value.
  if (!v->isIntegral() || !v->isInt64()) return QStringLiteral("is not an integer");
  out = v->asInt64();
  if (out < low || out > high) return QStringLiteral("is %1, outside %2 to %3").arg(out).arg(low).arg(high);
  return QString();
}

// Separate from readInteger because the upper half of the unsigned range does not fit a qint64. A
// negative number fails isUInt64.
QString readUnsigned64(const Json::Value& object, const char* key, quint64& out) {
  out = 0;
  const Json::Value* v = member(object, key);
  if (v == nullptr) return QString();
  if (!v->isIntegral() || !v->isUInt64()) return QStringLiteral("is not an unsigned integer");
  out = v->asUInt64();
  return QString();
}

void refuse(const char* key, const QString& why, const DevinceInfo& record) {
  qCWarning(lcDeviceSearch).noquote() << "search result dropped: field" << key << why << "(ip:" << record.ip
                                      << "mac:" << record.mac << ")";
}

}  // namespace

FoundText readFoundDevice(const QByteArray& text, quint16 protocol, DevinceInfo& record) {
  Json::Value root;
  if (!text.isEmpty()) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // A failed parse can leave a partly filled root; resetting it makes broken text count as the
    // end of the search.
    if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors)) root = Json::Value();
  }
  if (!root.isObject() || root.empty()) return FoundText::End;

  // Reset only after the end check, so End leaves the caller's record untouched. After Refused it
  // holds whatever was read before the failure.
  record = DevinceInfo();
  record.protocol = protocol;
  for (const TextField& f : kTextFields) {
    const QString why = readText(root, f, record);
    if (!why.isEmpty()) {
      refuse(f.key, why, record);
      return FoundText::Refused;
    }
  }
  if (record.ip.isEmpty()) {
    refuse("ip", QStringLiteral("is missing or empty"), record);
    return FoundText::Refused;
  }
  struct IntField {
    const char* key;
    qint64 low, high;
  };
  const IntField ints[] = {{"media port", 1, 65535},
                           {"web port", 1, 65535},
                           {"channel number", 0, kMaxFoundChannels},
                           {"analogy channel number", 0, kMaxFoundChannels}};
  // The values stay 64 bits wide until their range is checked, so 65537 is refused rather than cut
  // to port 1. Their order must match ints, as the assignments below go by index.
  qint64 values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const QString why = readInteger(root, ints[i].key, ints[i].low, ints[i].high, values[i]);
    if (!why.isEmpty()) {
      refuse(ints[i].key, why, record);
      return FoundText::Refused;
    }
  }
  record.mediaPort = static_cast<quint16>(values[0]);
  record.webPort = static_cast<quint16>(values[1]);
  record.channelNum = static_cast<qint32>(values[2]);
  record.analogChannelNum = static_cast<qint32>(values[3]);
  const QString why = readUnsigned64(root, "device type ull", record.deviceType);
  if (!why.isEmpty()) {
    refuse("device type ull", why, record);
    return FoundText::Refused;
  }
  return FoundText::Device;
}

QByteArray searchRequestJson(const QString& startIp, const QString& stopIp) {
  return devrequest::lanSearch(startIp, stopIp);
}

// readFoundDevice leaves previousIp, user and password empty, so they must be set on the record
// before this call.
QByteArray networkChangeJson(const DevinceInfo& record) {
  devrequest::LanAddressChange change;
  change.user = record.user;
  change.password = record.password;
  change.ip = record.ip;
  change.previousIp = record.previousIp;
  change.netmask = record.netmask;
  change.gateway = record.gateway;
  change.dns1 = record.dns1;
  change.dns2 = record.dns2;
  change.mac = record.mac;
  change.networkMode = record.networkMode;
  change.webPort = record.webPort;
  change.mediaPort = record.mediaPort;
  change.deviceType = record.deviceType;
  return devrequest::lanAddressChange(change);
}
