// The JSON texts of the LAN search: a result event's text read into a search
// record, with every field checked against what a device can send, and the
// search and network change requests written from the tab's data.
#pragma once

#include <QByteArray>
#include <QString>

struct DevinceInfo;

// Channels a device may have: the channel rights and alarm masks a device
// keeps address 288 channels (32 plus 8 x 32), so a larger count is no
// device's answer.
constexpr int kMaxFoundChannels = 288;

enum class FoundText {
  Device,   // a device, read into the record
  End,      // the end of the search (no text, not a JSON object, or {})
  Refused,  // a device whose answer failed a check; logged, to be dropped
};

// Reads one search result. Missing keys give empty texts and zero numbers;
// a key of the wrong JSON type, a text longer than its field on the wire, a
// port outside 1 to 65535, a channel count outside 0 to kMaxFoundChannels, a
// negative device type or a missing address refuse the answer with a log
// line naming the field. protocol is the back end the search ran on.
FoundText readFoundDevice(const QByteArray& text, quint16 protocol, DevinceInfo& record);

// {"oem type":"default"}, with "start ip" and "stop ip" for a range search
// (both non-empty), written compactly.
QByteArray searchRequestJson(const QString& startIp = QString(), const QString& stopIp = QString());

// The network change request of a record, written compactly: the new
// address as "change ip", the address before the change as "original ip".
QByteArray networkChangeJson(const DevinceInfo& record);
