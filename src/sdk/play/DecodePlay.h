// Decoding without a window (kind 6): paced, long frame queue; decoding
// starts on queued frames even without a window.
#pragma once

#include "sdk/play/NetStreamPlay.h"

class CDecodePlay : public CNetStreamPlay {
 public:
  CDecodePlay() { Configure(QVPLAY_KIND_DECODE, false, kFileQueueLimit); }
};
