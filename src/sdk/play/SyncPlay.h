// Synchronised playback of several instances on one time line (kind 4). The
// time line comes with synchronised playback; until then every operation
// answers with the base defaults.
#pragma once

#include "sdk/play/PlayInstance.h"

class CSyncPlay : public CPlayInstance {
 public:
  CSyncPlay() { m_kind = QVPLAY_KIND_SYNC_PLAY; }
};
