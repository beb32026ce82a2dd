// The device's picture services (README.md, device profile): snapshots
// (306), time sync (721), playback and channel thumbnails (811, 812) and
// stored pictures (277) on session sockets, and the picture query and
// delete (111, sub-types 104 and 105) on the main connection. Pictures are
// real JPEG or PNG files of the channel's picture (DevSimStill.h).
#pragma once

#include <cstdint>

#include "devsim/DevSimLink.h"

namespace devsim {


// A session socket whose first message is one of the picture requests.
void RunPictureJob(Link& link, MsgBuf& msg);
// A picture query or delete on a login's connection: answered there.
void ServePictureQuery(Link& link, const MsgBuf& msg);

}  // namespace devsim
