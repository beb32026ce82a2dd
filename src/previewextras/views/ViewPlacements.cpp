/*
 * Resolves a view's stored channel IDs to nodes of the group tree and maps each node to its
 * window. Without a tree service the result is empty.
 */
#include "previewextras/views/ViewPlacements.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/tree/qvChannelData.h"
#include "previewextras/views/QVView.h"

QMap<qvChannelData*, qint64> viewPlacements(const QVView& view) {
  QMap<qvChannelData*, qint64> placed;
  QVGroupTreeLookupApi* tree = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  if (!tree) return placed;
  for (auto it = view.ChMap.cbegin(); it != view.ChMap.cend(); ++it) {
    qvChannelData* channel = tree->getChForID(quint64(it.value().ChID));
    if (!channel) continue;
    channel->m_streamType = quint64(it.value().ViewChStream);
    // A channel in windows 1 and 4 ends with window 4 and that window's stream.
    placed.insert(channel, it.key());  // ascending windows: the last one stays
  }
  return placed;
}
