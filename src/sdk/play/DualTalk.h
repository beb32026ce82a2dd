// Two-way talk (kind 3). Its audio operations come with the audio devices;
// until then every operation answers with the base defaults.
#pragma once

#include "sdk/play/PlayInstance.h"

class CDualTalk : public CPlayInstance {
 public:
  CDualTalk() { m_kind = QVPLAY_KIND_DUAL_TALK; }
};
