// The decisions of opening channels into the grid, apart from the widgets:
// which channel goes into which cell, how a channel is sorted before it is
// opened, which cell a single channel takes, and the one notice that names
// the channels that could not be opened.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

// The grid never holds more cells than the largest layout has windows.
inline constexpr int kMaxGridCells = 64;

struct ChannelPlacement {
  int channel = 0;  // position in the list of channels
  int cell = 0;     // window index
  bool operator==(const ChannelPlacement& o) const { return channel == o.channel && cell == o.cell; }
};

struct PlacementPlan {
  QList<ChannelPlacement> places;
  int cellCount = 0;  // cells the grid has afterwards
};

// Channels (by key) into the grid whose cells are in use or empty as given:
// channels already shown (and repeats) are passed over, empty cells fill in
// window order, and new cells are appended only when none is left, up to
// kMaxGridCells; the rest stay closed. Nothing is placed on a grid without
// cells.
PlacementPlan planChannelPlacement(const QList<quintptr>& channels, QSet<quintptr> shown,
                                   const QList<bool>& cellUsed);

enum class OpenSort { Playable, Offline, Refused };

// A channel of a group or device opening: offline (preview status 0 or 3),
// refused (no live-view right) or playable; sleeping channels are playable.
OpenSort sortForOpening(int previewStatus, bool permitted);
// A channel filtered before binding: offline also covers a sleeping channel
// when the device's channels open by themselves (autoOpen).
OpenSort sortForPlay(int previewStatus, bool permitted, bool autoOpen);

// The cell a single channel takes when no cell is selected: the first empty
// one of windows 0 to shownCount - 1, else window shownCount, at most the
// last cell; -1 without cells.
int cellForSingleChannel(const QList<bool>& cellUsed, int shownCount);

// The notice for the channels of a group or device opening that failed, or
// an empty text when none failed; singleName names the failed channel when
// exactly one failed.
QString failedChannelsNotice(int offline, int refused, const QString& singleName);
