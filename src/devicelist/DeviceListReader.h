// Reads a device list file from its bytes. The reader trusts nothing of the
// file: its size, the number of elements of each kind, the nesting depth and
// every name are capped; every number is checked against its field's range;
// IDs must be unique per kind; a document type declaration is refused, so no
// entity is ever expanded. Attributes are looked up by name; unknown elements
// and attributes are ignored. Plain QtCore: no widgets, no database.
#pragma once

#include <QByteArray>

#include "devicelist/DeviceListFile.h"
#include "devicelist/DeviceListReadError.h"

namespace DeviceListLimits {
inline constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
inline constexpr int kMaxDepth = 16;
inline constexpr int kMaxDevices = 4096;
inline constexpr int kMaxGroups = 8192;
inline constexpr int kMaxChannels = 4096 * 64;
inline constexpr int kMaxElements = kMaxDevices + kMaxGroups + kMaxChannels + 1024;
inline constexpr int kMaxNameChars = 256;
inline constexpr int kMaxTextChars = 256;
inline constexpr int kMaxSealedChars = 64 * 1024;
inline constexpr quint32 kMaxChannelNum = 1024;
inline constexpr int kMaxProtocol = 3;
inline constexpr int kMaxLoginType = 8;
inline constexpr quint64 kMaxStreamType = 2;
inline constexpr int kMinIterations = 100000;
inline constexpr int kMaxIterations = 10000000;
}  // namespace DeviceListLimits

// Fills *out (emptied first) and returns an error whose ok() is true, or the
// first reason to refuse the whole file (then *out is left empty).
DeviceListReadError readDeviceList(const QByteArray& bytes, DeviceListFile* out);
