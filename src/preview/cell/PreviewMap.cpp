/*
 * Keeps two static maps from channels to cells, one by channel node and one by device ID and
 * channel number. Registering fills the second only when the node has a device whose ID is not -1,
 * so a cell may be known by its node alone.
 */
#include "preview/cell/PreviewMap.h"

#include <QDebug>

#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"

QMap<qvChannelData*, PreviewVideo*> PreviewMap::channelToVideo;
QMap<devch_index, PreviewVideo*> PreviewMap::chToVideo;

void PreviewMap::mapChToVideo(qvChannelData* ch, PreviewVideo* cell) {
  if (!ch || channelToVideo.contains(ch)) return;
  channelToVideo.insert(ch, cell);
  DeviceIteminfo* dev = ch->getDevice();
  if (dev && qint64(dev->m_ID) != -1) chToVideo.insert({qint64(dev->m_ID), quint16(ch->m_no)}, cell);
}

PreviewVideo* PreviewMap::getPreviewVideo(qvChannelData* ch) { return channelToVideo.value(ch, nullptr); }

PreviewVideo* PreviewMap::getPreviewVideo(devch_index& key) { return chToVideo.value(key, nullptr); }

void PreviewMap::breakChToVideoMap(qvChannelData* ch) {
  if (!ch) return;
  channelToVideo.remove(ch);
  DeviceIteminfo* dev = ch->getDevice();
  // Rebuilt from the node's present device and number, so both must still be those of the
  // registration.
  const devch_index key{dev ? qint64(dev->m_ID) : 0, quint16(ch->m_no)};
  chToVideo.remove(key);
  qDebug() << "delete id:" << key.devId << "ch:" << key.chNo << "size:" << chToVideo.size();
}

void PreviewMap::forgetVideo(PreviewVideo* cell) {
  for (auto it = channelToVideo.begin(); it != channelToVideo.end();) {
    // erase returns the following entry, so the iterator is moved on only when nothing was
    // removed.
    it = it.value() == cell ? channelToVideo.erase(it) : it + 1;
  }
  for (auto it = chToVideo.begin(); it != chToVideo.end();) {
    it = it.value() == cell ? chToVideo.erase(it) : it + 1;
  }
}
