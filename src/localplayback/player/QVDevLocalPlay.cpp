/*
 * Forwards each local playback call to the device layer, turning byte arrays into C strings and
 * references into pointers, and hands the layer's result back unchanged. It holds no state: the
 * caller passes the vendor and the session handle with every call on a session, and that handle
 * comes from start and ends with stop. The calls go to devBase, except the play time, which goes
 * to the vendor dispatch.
 */
#include "localplayback/player/QVDevLocalPlay.h"

#include "wrapper/qt/devBase.h"

// The JSON pointer in the parameters points into the request's own byte array, so it is good only
// while that request lives. The play callback is devBase::localPlayEvent for each session, which
// leaves the receiver and the user value to tell sessions apart.
void* QVDevLocalPlay::start(const Start& start) {
  _Stream_Params_ params;
  params.receiver = start.receiver;
  params.user = start.user;
  params.json = start.json.constData();
  params.wnd = start.window;
  params.drawCallback = reinterpret_cast<void*>(start.drawCallback);
  params.localPlayCallback = &devBase::localPlayEvent;
  return devBase::startLocalPlay(start.vendor, start.eventType, params);
}

int QVDevLocalPlay::stop(int vendor, void* session) { return devBase::stopLocalPlay(vendor, session); }

int QVDevLocalPlay::fileTime(int vendor, const QByteArray& path, char* buffer, int size) {
  return devBase::getLocalPlayTime(vendor, path.constData(), buffer, size);
}

int QVDevLocalPlay::currentTime(int vendor, void* session, char* buffer, int size) {
  return qt_get_current_time(static_cast<VendorType>(vendor), session, buffer, size);
}

int QVDevLocalPlay::seek(int vendor, void* session, const QByteArray& time) {
  return devBase::switchLocalPlayTime(vendor, session, time.constData());
}

int QVDevLocalPlay::playMode(int vendor, void* session, const QByteArray& json) {
  return devBase::setLocalPlayMode(vendor, session, json.constData());
}

int QVDevLocalPlay::sound(int vendor, void* session, bool on) {
  return devBase::setLocalPlaySound(vendor, session, on);
}

int QVDevLocalPlay::capture(int vendor, void* session, const QByteArray& json) {
  return devBase::getLocalPlayCapture(vendor, session, json.constData());
}

int QVDevLocalPlay::fisheyeMode(int vendor, void* session, qvFISHEYE_COMB_TYPE_E mode) {
  return devBase::setLocalFisheyeMode(vendor, session, mode);
}

int QVDevLocalPlay::viewArea(int vendor, void* session, const qv_rect& area) {
  return devBase::setLoaclPlayZoomRect(vendor, session, &area);
}

// The count of 1 matches the single rectangle whose address is passed.
int QVDevLocalPlay::drawRect(int vendor, void* session, qv_color colour, const qv_rect& rect) {
  return devBase::drawLoaclPlayZoomRect(vendor, session, colour, &rect, 1);
}

int QVDevLocalPlay::fisheyeMouse(int vendor, void* session, const QByteArray& json) {
  return devBase::setLocalmouseCtrFisheye(vendor, session, json.constData());
}

int QVDevLocalPlay::startRecord(int vendor, void* session, const QByteArray& json) {
  return devBase::startLocalRecord(vendor, session, json.constData());
}

int QVDevLocalPlay::stopRecord(int vendor, void* session) { return devBase::stopLocalRecord(vendor, session); }

int QVDevLocalPlay::volume(int vendor, void* session, int volume) {
  return devBase::setLocalVolume(vendor, session, volume);
}

int QVDevLocalPlay::nextFile(int vendor, void* session) { return devBase::nextLocalFilePlay(vendor, session); }
