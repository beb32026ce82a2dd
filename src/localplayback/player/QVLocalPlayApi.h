// The local playback sessions of the device interface as the players of
// local record files use them: one session plays files into a window,
// reports its statuses as events (EVT_LOCAL_PLAYBACK_STATUS, a
// QDevDataEvent whose context is the user value of the start) and calls a
// draw callback on every picture with the session's context (whose user is
// that value). The vendor is the file's back end: 0 the own, 1 and 2 the
// other vendors' (which refuse). Registered with the service registry under
// this interface (the device interface's own, QVDevLocalPlay, or a test's
// stand-in).
#pragma once

#include <QByteArray>
#include <QObject>

#include "sdk/play/QVPlay.h"
#include "sdk/play/fisheye/QVFishEye.h"

class QVLocalPlayApi {
 public:
  // What a session is started with.
  struct Start {
    int vendor = 0;
    int eventType = 0;
    QObject* receiver = nullptr;
    void* user = nullptr;
    QByteArray json;
    void* window = nullptr;
    void (*drawCallback)(void* view, void* context) = nullptr;
  };

  virtual ~QVLocalPlayApi() = default;

  // The session handle; null when it cannot start.
  virtual void* start(const Start& start) = 0;
  // Stops and frees the session: afterwards neither callback reaches its
  // receiver.
  virtual int stop(int vendor, void* session) = 0;
  // The begin and end of a record file, as JSON, without a session.
  virtual int fileTime(int vendor, const QByteArray& path, char* buffer, int size) = 0;
  // The session's play time "yyyy-MM-dd hh:mm:ss" (UTC); negative before the
  // first picture.
  virtual int currentTime(int vendor, void* session, char* buffer, int size) = 0;
  virtual int seek(int vendor, void* session, const QByteArray& time) = 0;
  virtual int playMode(int vendor, void* session, const QByteArray& json) = 0;
  virtual int sound(int vendor, void* session, bool on) = 0;
  virtual int capture(int vendor, void* session, const QByteArray& json) = 0;
  virtual int fisheyeMode(int vendor, void* session, qvFISHEYE_COMB_TYPE_E mode) = 0;
  virtual int viewArea(int vendor, void* session, const qv_rect& area) = 0;
  // Called from the draw callback, on the player's thread.
  virtual int drawRect(int vendor, void* session, qv_color colour, const qv_rect& rect) = 0;
  virtual int fisheyeMouse(int vendor, void* session, const QByteArray& json) = 0;
  // A clip of the played pictures ({"file name", "picture name", "max single
  // file size"}) and its end; the sound's volume; the next file of a list
  // (sessions of the other vendors ask for it). -1 where not provided.
  virtual int startRecord(int /*vendor*/, void* /*session*/, const QByteArray& /*json*/) { return -1; }
  virtual int stopRecord(int /*vendor*/, void* /*session*/) { return -1; }
  virtual int volume(int /*vendor*/, void* /*session*/, int /*volume*/) { return -1; }
  virtual int nextFile(int /*vendor*/, void* /*session*/) { return -1; }
};
