/*
 * Uses the address of its own m_session as the session handle, so each later call can be compared
 * with it. Mode, mouse and PTZ requests are recorded before the check, so one on a wrong session
 * is kept too, but returns -1 and raises foreignSessions.
 */
#include "preview/fisheye/RecordingFisheyeDev.h"

void* RecordingFisheyeDev::startPreview(const _Stream_Params_& params) {
  startJson = QByteArray(params.json);
  startWindow = params.wnd;
  startReceiver = params.receiver;
  return failStart ? nullptr : session();
}

QString RecordingFisheyeDev::tag(void* s) const {
  return s == &m_session ? QString() : QStringLiteral(" (no session)");
}

void RecordingFisheyeDev::stopPreview(void* s) { calls << QStringLiteral("stop") + tag(s); }

// A wrong session shows only in the tag here; foreignSessions does not count it.
int RecordingFisheyeDev::soundControl(void* s, int on) {
  calls << QStringLiteral("sound %1").arg(on) + tag(s);
  return s == session() ? 0 : -1;
}

int RecordingFisheyeDev::setFisheyeMode(void* s, qvFISHEYE_COMB_TYPE_E mode) {
  modes << mode;
  return check(s);
}

int RecordingFisheyeDev::mouseCtrFisheye(void* s, const char* json) {
  mouseJson << QByteArray(json);
  return check(s);
}

int RecordingFisheyeDev::ptzCtrFisheye(void* s, const char* json) {
  ptzJson << QByteArray(json);
  return check(s);
}

int RecordingFisheyeDev::check(void* s) {
  if (s == session()) return 0;
  ++foreignSessions;
  return -1;
}
