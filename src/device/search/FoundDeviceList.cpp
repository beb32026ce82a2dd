/*
 * Decides whether a search record joins the kept list. keepFoundDevice first normalises the ID,
 * then gives a missing name, and only then looks for a duplicate, so IDs are compared in
 * normalised form. The list holds plain pointers and takes a record only when true is returned.
 */
#include "device/search/FoundDeviceList.h"

#include "core/services/QVTextSource.h"
#include "device/search/DeviceSearchLog.h"
#include "device/search/DevinceInfo.h"

namespace {

constexpr int kTextNamelessDevice = 606;
constexpr int kMinP2PIdLength = 8;

// Explicit ranges, because QChar's own letter test also accepts letters outside ASCII.
bool asciiLetterOrDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

}  // namespace

QString normalisedP2PId(const QString& id) {
  if (id.size() < kMinP2PIdLength) return QString();
  for (const QChar c : id)
    if (!asciiLetterOrDigit(c)) return QString();
  return id;
}

void nameNamelessDevice(DevinceInfo& record, unsigned& counter) {
  if (!record.name.isEmpty()) return;
  record.name = coreText(kTextNamelessDevice).arg(counter);
  ++counter;
}

const DevinceInfo* duplicateOf(const DevinceInfo& record, const QList<DevinceInfo*>& kept) {
  for (const DevinceInfo* k : kept) {
    // One address may carry several devices: they stay apart when both port and MAC differ.
    if (record.ip == k->ip && (record.mediaPort == k->mediaPort || record.mac == k->mac)) return k;
    // Without the empty check, all devices lacking an ID would repeat each other.
    if (!record.p2pId.isEmpty() && record.p2pId == k->p2pId) return k;
  }
  return nullptr;
}

bool keepFoundDevice(DevinceInfo* record, QList<DevinceInfo*>& kept, unsigned& nullDeviceCounter) {
  record->p2pId = normalisedP2PId(record->p2pId);
  nameNamelessDevice(*record, nullDeviceCounter);
  if (const DevinceInfo* k = duplicateOf(*record, kept)) {
    // Repeats the address rule only to choose the log text.
    if (record->ip == k->ip && (record->mediaPort == k->mediaPort || record->mac == k->mac))
      qCDebug(lcDeviceSearch).noquote() << "same dev name:" << record->name << "ip:" << record->ip
                                        << "mac:" << record->mac;
    else
      qCDebug(lcDeviceSearch).noquote() << "device p2p conflict dest ip:" << record->ip << "src ip:" << k->ip
                                        << "p2pID:" << k->p2pId;
    return false;
  }
  kept.append(record);
  return true;
}
