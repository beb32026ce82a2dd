// The key of a channel by its device: the device's ID (its device row) and
// the channel's number on it, ordered by device ID, then channel number.
#pragma once

#include <QtGlobal>

struct devch_index {
  qint64 devId = 0;
  quint16 chNo = 0;

  bool operator<(const devch_index& other) const {
    return devId != other.devId ? devId < other.devId : chNo < other.chNo;
  }
  bool operator==(const devch_index& other) const { return devId == other.devId && chNo == other.chNo; }
};
