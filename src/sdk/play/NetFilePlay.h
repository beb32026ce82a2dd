// Remote playback of device recordings (kind 1): the stream pipeline paced
// from the start, with a long frame queue.
#pragma once

#include "sdk/play/NetStreamPlay.h"

class CNetFilePlay : public CNetStreamPlay {
 public:
  CNetFilePlay() { Configure(QVPLAY_KIND_NET_FILE, false, kFileQueueLimit); }
};
