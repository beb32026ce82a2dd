// What the picture tests against the simulator share: a device picture read
// back as the simulator drew it, the counters a page of pictures should
// show, and the picture spans in the simulator's text log.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "devsim/DevSimPicture.h"

namespace devsim {
class DevSimServer;
}

namespace pictest {

// The channel and counter the picture file shows (not ok when it is no
// picture).
devsim::PictureReading readPicture(const QByteArray& bytes);
// from, from + 1, ..., to - 1.
std::vector<int> counterSpan(int from, int to);
// The "pictures=F-E" entries of the simulator's text log, in order.
std::vector<std::string> loggedPictureSpans(devsim::DevSimServer& sim);

}  // namespace pictest
