/*
 * Files channels under the device ID they carry when added and, as that ID may change later, lets
 * removal and lookup cope with a channel still filed under its former device. The map holds bare
 * pointers and frees nothing.
 */
#include "device/models/QVChannelsByDevice.h"

#include "core/tree/qvChannelData.h"

void QVChannelsByDevice::add(qvChannelData* channel) {
  if (!channel) return;
  m_byDevice[channel->m_deviceID].insert(channel->m_ID, channel);
}

void QVChannelsByDevice::remove(const qvChannelData* channel) {
  if (!channel) return;
  const auto dropFrom = [this, channel](QHash<quint64, QMap<quint64, qvChannelData*>>::iterator device) {
    auto entry = device->find(channel->m_ID);
    // Another object with the same channel ID stays; only the very pointer passed in is erased.
    if (entry == device->end() || entry.value() != channel) return false;
    device->erase(entry);
    // Empty inner maps go too, because deviceCount is the size of the outer map.
    if (device->isEmpty()) m_byDevice.erase(device);
    return true;
  };
  const auto own = m_byDevice.find(channel->m_deviceID);
  if (own != m_byDevice.end() && dropFrom(own)) return;
  // The scan must stop at the first hit, since dropFrom may have erased the map entry this
  // iterator stands on.
  for (auto device = m_byDevice.begin(); device != m_byDevice.end(); ++device)
    if (dropFrom(device)) return;
}

void QVChannelsByDevice::find(quint64 deviceId, int chNo, QList<qvChannelData*>& out) const {
  const auto device = m_byDevice.constFind(deviceId);
  if (device == m_byDevice.constEnd()) return;
  for (qvChannelData* channel : *device) {
    // A channel whose device ID changed since it was added is not reported
    // under its former device.
    if (channel->m_deviceID == deviceId && (chNo == -1 || channel->m_no == static_cast<quint64>(chNo)))
      out.append(channel);
  }
}

int QVChannelsByDevice::channelCount() const {
  int count = 0;
  for (const QMap<quint64, qvChannelData*>& channels : m_byDevice) count += channels.size();
  return count;
}
