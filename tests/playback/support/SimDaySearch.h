// The page's day search, played by the playback tests against the device
// simulator: a channel's records of a day, found through the device object,
// put on a row of the time line as the page puts them.
#pragma once

#include <QString>

class DevEventRecorder;
class Widget_Playback_TimeCtrl;
class devBase;

namespace pbtest {

// Searches the channel's records of day ("yyyy-MM-dd", every type, main
// stream) with rec as the receiver and adds each to the row; how many were
// found, -1 when the search did not end within deadlineMs.
int fillRowFromDaySearch(devBase* sdk, DevEventRecorder& rec, Widget_Playback_TimeCtrl* timeLine, int row,
                         int channel, const QString& day, int deadlineMs);

}  // namespace pbtest
