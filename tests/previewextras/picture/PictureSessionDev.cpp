/*
 * Counts starts, and sorts stops by whether the session's own address comes back.
 */
#include "previewextras/picture/PictureSessionDev.h"

void* PictureSessionDev::startPreview(const _Stream_Params_&) {
  ++starts;
  return session();
}

void PictureSessionDev::stopPreview(void* s) {
  if (s == session())
    ++stops;
  else
    ++foreignStops;
}
