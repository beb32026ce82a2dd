// Who turns a live session's sound on: the alarm distribution service keeps
// one audible cell among many and registers itself here when it is built;
// without it the session's sound is simply switched on.
#pragma once

#include "core/services/Model_ServiceLocator.h"
#include "wrapper/qt/devBase.h"

class QVLiveSoundApi {
 public:
  virtual ~QVLiveSoundApi() = default;
  // Turns the session's sound on (on = 1); the device object's result.
  virtual int openSound(devBase* device, void* session, int on) {
    return device ? device->soundControl(session, on) : -1;
  }

  // The registered service, else the plain switch.
  static QVLiveSoundApi* instance() {
    if (QVLiveSoundApi* registered = Model_ServiceLocator::service<QVLiveSoundApi>()) return registered;
    static QVLiveSoundApi plain;
    return &plain;
  }
};
