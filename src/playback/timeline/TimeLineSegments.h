// The found records of one remote playback row taken into the time line's
// spans (sorted by begin; see playbackparts/TimeLineSegments.h).
#pragma once

#include <QList>

#include "playback/records/_recfile_info_t.h"
#include "playbackparts/TimeLineSegments.h"

namespace TimeLine {

RowSpans takeSpans(const QList<_recfile_info_t>& records);

}  // namespace TimeLine
