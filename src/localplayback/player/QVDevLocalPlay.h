// The device interface's local playback (devBase's local-play calls and the
// vendor dispatch's play time) behind QVLocalPlayApi.
#pragma once

#include "localplayback/player/QVLocalPlayApi.h"

// A stateless adapter: each override passes its arguments straight to the device layer and returns
// the answer. It tests no handle itself, so callers such as QVLocalPictureControl check for a
// session first.
class QVDevLocalPlay : public QVLocalPlayApi {
 public:
  void* start(const Start& start) override;
  int stop(int vendor, void* session) override;
  int fileTime(int vendor, const QByteArray& path, char* buffer, int size) override;
  int currentTime(int vendor, void* session, char* buffer, int size) override;
  int seek(int vendor, void* session, const QByteArray& time) override;
  int playMode(int vendor, void* session, const QByteArray& json) override;
  int sound(int vendor, void* session, bool on) override;
  int capture(int vendor, void* session, const QByteArray& json) override;
  int fisheyeMode(int vendor, void* session, qvFISHEYE_COMB_TYPE_E mode) override;
  int viewArea(int vendor, void* session, const qv_rect& area) override;
  int drawRect(int vendor, void* session, qv_color colour, const qv_rect& rect) override;
  int fisheyeMouse(int vendor, void* session, const QByteArray& json) override;
  // From here to nextFile the interface has defaults that answer -1; these overrides replace them,
  // so that clips, volume and the next file reach the device layer.
  int startRecord(int vendor, void* session, const QByteArray& json) override;
  int stopRecord(int vendor, void* session) override;
  int volume(int vendor, void* session, int volume) override;
  int nextFile(int vendor, void* session) override;
};
