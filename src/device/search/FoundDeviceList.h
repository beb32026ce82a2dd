// The rules by which the LAN search keeps its records: the P2P ID rule, the
// numbered default name of nameless devices and the duplicate rule (the
// first answer of a device wins). Plain functions over the kept records.
#pragma once

#include <QList>
#include <QString>

struct DevinceInfo;

// The ID when it is made only of ASCII letters and digits and has at least
// 8 of them; otherwise empty.
QString normalisedP2PId(const QString& id);

// A record without name gets text 606 numbered by counter, which then grows
// by 1 (it is never reset, so names go on counting across searches).
void nameNamelessDevice(DevinceInfo& record, unsigned& counter);

// The kept record the new one repeats, or null: the same address with the
// same media port or the same MAC address, or else the same non-empty P2P ID.
const DevinceInfo* duplicateOf(const DevinceInfo& record, const QList<DevinceInfo*>& kept);

// Normalises the P2P ID, names a nameless device and appends the record to
// kept unless it repeats a kept one (logged). True when kept; the caller
// still owns a record that was not kept.
bool keepFoundDevice(DevinceInfo* record, QList<DevinceInfo*>& kept, unsigned& nullDeviceCounter);
