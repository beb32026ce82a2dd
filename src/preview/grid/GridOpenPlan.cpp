/*
 * Decides how channels are opened into the grid and how failures are worded, using only keys,
 * flags and status numbers. Placement pairs channels with cells, the sort functions separate
 * playable channels from the others, and two failure counts become one notice.
 */
#include "preview/grid/GridOpenPlan.h"

#include "core/services/QVTextSource.h"
#include "preview/cell/PreviewTexts.h"

namespace {
constexpr int kTextOneChannel = 282;
constexpr int kTextSomeChannels = 254;
constexpr int kTextOffline = 37;
constexpr int kTextOfflineAndNoRight = 182;
}  // namespace

PlacementPlan planChannelPlacement(const QList<quintptr>& channels, QSet<quintptr> shown,
                                   const QList<bool>& cellUsed) {
  PlacementPlan plan;
  QList<bool> used = cellUsed;
  plan.cellCount = used.size();
  if (channels.isEmpty() || used.isEmpty()) return plan;
  int c = 0;
  int w = 0;
  for (;;) {
    while (c < channels.size() && shown.contains(channels.at(c))) ++c;
    if (c == channels.size()) break;
    while (w < used.size() && used.at(w)) ++w;
    // Tested before the append below, so window 63 is the last one filled and the remaining
    // channels get no place.
    if (w >= kMaxGridCells) break;
    // The search ran off the end, so w is the index of the cell added here: with two used cells w
    // is 2 and the count becomes 3.
    if (w == used.size()) used.append(false);
    used[w] = true;
    // Recorded at once, so that a repeat later in the list is skipped.
    shown.insert(channels.at(c));
    plan.places.append({c, w});
  }
  plan.cellCount = used.size();
  return plan;
}

OpenSort sortForOpening(int previewStatus, bool permitted) {
  if (previewStatus == 0 || previewStatus == 3) return OpenSort::Offline;
  return permitted ? OpenSort::Playable : OpenSort::Refused;
}

OpenSort sortForPlay(int previewStatus, bool permitted, bool autoOpen) {
  if (autoOpen && previewStatus == 6) return OpenSort::Offline;
  // Without autoOpen, status 6 is judged here by the right alone.
  return sortForOpening(previewStatus, permitted);
}

int cellForSingleChannel(const QList<bool>& cellUsed, int shownCount) {
  if (cellUsed.isEmpty()) return -1;
  int cell = shownCount;
  for (int i = 0; i < qMin(shownCount, cellUsed.size()); ++i) {
    if (!cellUsed.at(i)) {
      cell = i;
      break;
    }
  }
  // With 4 windows shown and all used, the choice is window 4; if the grid has only 4 cells, it is
  // cut back to window 3.
  return qMin(cell, cellUsed.size() - 1);
}

QString failedChannelsNotice(int offline, int refused, const QString& singleName) {
  if (offline + refused <= 0) return QString();
  // The name is used for a single failure only; 2 offline and 1 refused give the plural text with
  // the combined reason.
  QString text = offline + refused == 1 ? coreText(kTextOneChannel) + singleName + QLatin1Char(' ')
                                        : coreText(kTextSomeChannels);
  if (offline == 0) {
    text += coreText(kTextNoRight);
  } else if (refused == 0) {
    text += coreText(kTextOffline);
  } else {
    text += coreText(kTextOfflineAndNoRight);
  }
  return text;
}
