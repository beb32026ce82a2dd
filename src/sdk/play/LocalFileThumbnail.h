// Pictures of local record files for thumbnails (kind 7). The file
// operations come with the record file classes; until then the instance is
// the stream pipeline and they answer with the base defaults.
#pragma once

#include "sdk/play/NetStreamPlay.h"

class CLocalFileThumbnail : public CNetStreamPlay {
 public:
  CLocalFileThumbnail() { Configure(QVPLAY_KIND_FILE_THUMBNAIL, false, kDefaultQueueLimit); }
};
