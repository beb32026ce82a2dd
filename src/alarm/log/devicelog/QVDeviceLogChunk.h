// One reply chunk of a device's JSON log query: the entries it holds, in
// its order, the device's count of the whole search ("Total") and whether it
// is the last chunk ("SendOver" 1). A chunk that is not JSON reads as not
// parsed and is dropped by its search.
#pragma once

#include <QList>

#include "alarm/log/devicelog/QVDeviceLogEntry.h"

struct QVDeviceLogChunk {
  bool parsed = false;
  int total = 0;
  bool last = false;
  QList<QVDeviceLogEntry> entries;
};
