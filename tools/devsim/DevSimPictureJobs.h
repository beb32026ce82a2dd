// The device's picture services (README.md, device profile): snapshots
// (306), time sync (721), playback and channel thumbnails (811, 812) and
// stored pictures (277) on session sockets, and the picture query and
// delete (111, sub-types 104 and 105) on the main connection. Pictures are
// real JPEG or PNG files of the channel's picture (DevSimStill.h).
#pragma once

#include <cstdint>

#include "devsim/DevSimLink.h"

namespace devsim {

constexpr uint16_t kMsgTypeSnapshot = 306;
constexpr uint16_t kMsgTypeTimeSync = 721;
constexpr uint16_t kMsgTypePlaybackThumbnails = 811;
constexpr uint16_t kMsgTypeChannelThumbnails = 812;
constexpr uint16_t kMsgTypeStoredPictures = 277;
constexpr uint16_t kMsgTypePictureQuery = 111;

// A session socket whose first message is one of the picture requests.
void RunPictureJob(Link& link, MsgBuf& msg);
// A picture query or delete on a login's connection: answered there.
void ServePictureQuery(Link& link, const MsgBuf& msg);

}  // namespace devsim
