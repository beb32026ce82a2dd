// The face cache's end at the close of the program, as the close sequence
// reaches it (QVFaceCacheApi): in either login mode the cached alarm
// entries are removed with their folder and the store's thread stops.
#pragma once

#include "core/services/QVServiceApis.h"

class FaceCacheCloser : public QVFaceCacheApi {
 public:
  void deleteFaceCache() override;
  bool storeRunning() const override;
};
