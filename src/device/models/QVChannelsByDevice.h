// The group tree's channels by device, each device's in channel-ID order:
// the lookup every alarm and channel state of a device goes through, so
// that it costs the device's channels and not every channel of the tree.
// The tree keeps it in step with its channel map (a channel is in both or
// in neither). Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>

class qvChannelData;

class QVChannelsByDevice {
 public:
  // Takes the channel under its device ID (a channel of the same ID there
  // is replaced).
  void add(qvChannelData* channel);
  // Drops the channel (found under any device, should its device ID have
  // changed since it was added).
  void remove(const qvChannelData* channel);
  void clear() { m_byDevice.clear(); }
  // Appends the device's channels in channel-ID order: all for chNo -1,
  // else only number chNo.
  void find(quint64 deviceId, int chNo, QList<qvChannelData*>& out) const;
  // Devices with at least one channel; channels in all.
  int deviceCount() const { return m_byDevice.size(); }
  int channelCount() const;

 private:
  QHash<quint64, QMap<quint64, qvChannelData*>> m_byDevice;  // device ID -> channel ID -> channel
};
