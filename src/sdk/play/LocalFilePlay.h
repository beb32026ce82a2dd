// Play of local record files (kind 0). The file operations come with the
// record file classes; until then the instance is the paced stream pipeline
// and the file operations answer with the base defaults.
#pragma once

#include "sdk/play/NetStreamPlay.h"

class CLocalFilePlay : public CNetStreamPlay {
 public:
  static constexpr size_t kLocalFileQueueLimit = 800;
  CLocalFilePlay() { Configure(QVPLAY_KIND_LOCAL_FILE, false, kLocalFileQueueLimit); }
};
