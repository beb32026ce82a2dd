// A device object that plays a live preview without a device: its start
// hands out a session of its own (or fails when told to), and it records the
// calls the fisheye window makes on that session.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "wrapper/qt/qvDev.h"

class RecordingFisheyeDev : public qvDev {
 public:
  RecordingFisheyeDev() : qvDev(0) {}

  void* startPreview(const _Stream_Params_& params) override;
  void stopPreview(void* session) override;
  int soundControl(void* session, int on) override;
  int setFisheyeMode(void* session, qvFISHEYE_COMB_TYPE_E mode) override;
  int mouseCtrFisheye(void* session, const char* json) override;
  int ptzCtrFisheye(void* session, const char* json) override;

  void* session() { return &m_session; }

  bool failStart = false;
  // The start's request and window, and its receiver.
  QByteArray startJson;
  void* startWindow = nullptr;
  QObject* startReceiver = nullptr;
  // "stop", "sound <on>", "mode <mode>" with "(no session)" when the call
  // came without the session handed out.
  QStringList calls;
  // Every mode, mouse and PTZ request; foreignSessions counts those that
  // came with another session than the one handed out.
  QList<int> modes;
  QList<QByteArray> mouseJson;
  QList<QByteArray> ptzJson;
  int foreignSessions = 0;

 private:
  QString tag(void* session) const;
  int check(void* session);
  int m_session = 0;
};
