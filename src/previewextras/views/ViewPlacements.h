// The channels of a view's windows as the live grid and the task dialog
// open them: each channel node (found by its ID) with its window, its stored
// stream written into the node. Channels deleted since the view was stored
// are left out; a channel placed twice keeps its last window.
#pragma once

#include <QMap>

class QVView;
class qvChannelData;

QMap<qvChannelData*, qint64> viewPlacements(const QVView& view);
