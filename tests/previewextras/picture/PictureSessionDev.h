// A device object whose live sessions open without a device: a start hands
// out a session of its own and a stop is counted, so a test sees when the
// picture settings dialog ends its picture. Queries and sets go to the
// message queue the test installed, as for the real device object.
#pragma once

#include "wrapper/qt/qvDev.h"

class PictureSessionDev : public qvDev {
 public:
  PictureSessionDev() : qvDev(QV_VENDOR_QV) {}

  void* startPreview(const _Stream_Params_& params) override;
  void stopPreview(void* session) override;

  void* session() { return &m_session; }

  int starts = 0;
  // Stops of the session handed out; stops of anything else.
  int stops = 0;
  int foreignStops = 0;

 private:
  int m_session = 0;
};
