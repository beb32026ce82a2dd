// The one concrete device object: every operation is one qt_ call with the
// object's vendor (qvDevOperations.cpp); sessions, their contexts and the
// callbacks that turn the wrapper's answers into events are in
// qvDevSessions.cpp.
//
// Every context or record is registered before the wrapper call that may
// call back for it, so that answers arriving before the start returns (a
// stream's first statuses, a search's first results) are posted; a start
// that fails unregisters and frees it. A stop ends the wrapper's work first
// and unregisters afterwards, so the last answers of a stopping session
// still arrive and none arrives after the stop returned.
#pragma once

#include <map>

#include "wrapper/qt/devBase.h"

class qvDev : public devBase {
  Q_OBJECT

 public:
  // Creates the wrapper device object of the vendor (null for a vendor
  // without back end).
  explicit qvDev(VendorType vendor, QObject* parent = nullptr);
  // Destroys the wrapper device object.
  ~qvDev() override;

  // ---- Device operations ----------------------------------------------------
  int startConnect(const _Connect_Params_& params) override;
  int stopConnect() override;
  int ptzOperator(const char* json) override;
  int capturePictureByRemote(const char* json) override;
  bool getchNums(int& channels, int& analogChannels) override;
  int getDevType() override;
  bool getDevRsp(QJsonObject& out) override;
  bool getDevRspchar(char* buffer, int size) override;
  void sendSimpleCmd(unsigned subCommand, unsigned command, void* data, int length) override;
  void* startConvertFile(const char* json, qv_json_callback callback, void* user) override;
  int stopConvertFile(void* job) override;
  void setParam(QString request, QString data, int page, QObject* receiver) override;
  void queryParam(QString request, int page, QObject* receiver) override;
  // Both set the message type to 429 (JSON texts) whatever the caller put.
  int startAsyncQueryJson(async_query_json_param* param) override;
  int startAsyncSetJson(async_set_json_param* param) override;
  int stopAsyncJson(int job) override;

  // ---- Operations on an open session ----------------------------------------
  int startRecord(void* session, const char* json) override;
  int stopRecord(void* session) override;
  // 0 with the recording's times in `out`; -1 (out untouched) when the stop failed.
  int stopRecordEx(void* session, QVRecordParam& out) override;
  int switchRecord(void* session, const char* json) override;
  int capturePictureByLocal(void* session, const char* json) override;
  int switchStreamType(void* session, const char* json) override;
  int setPlayMode(void* session, const char* json) override;
  // Opens the sound when `on` is 1, closes it otherwise.
  int soundControl(void* session, int on) override;
  int setVolume(void* session, int volume) override;
  int getVolume(void* session) override;
  int switchDispalyScale(void* session, const char* json) override;
  qint64 getRemotePlayTimeMillisecond(void* session) override;
  int switchRemotePlayTime(void* session, const char* json) override;
  int getRemotePlayTime(void* session, char* buffer, int size) override;
  // Each sets the colour, then draws (two calls, not atomic against other
  // threads drawing on the same session).
  int drawRect(void* session, qv_color colour, const qv_rect* rect, int width) override;
  int drawLine(void* session, qv_color colour, const qv_rect* rect, int width) override;
  int drawSolidRect(void* session, qv_color colour, const qv_rect* rect, int width, float alpha) override;
  int drawHollowCircle(void* session, qv_color colour, const qv_rect* rect, int width) override;
  int drawText(void* session, qv_color colour, const char* text, const qv_rect* rect) override;
  int setFisheyeMode(void* session, qvFISHEYE_COMB_TYPE_E mode) override;
  int mouseCtrFisheye(void* session, const char* json) override;
  int ptzCtrFisheye(void* session, const char* json) override;
  int setViewArea(void* session, const qv_rect* rect) override;
  int sendHumanFaceParam(void* session, const char* data, int length) override;
  // One picture handle per image, in order (null for one that failed).
  QList<void*> uploadPictureFromMemory(void* session, QList<QImage> images) override;
  int deletePicture(void* session, void* picture) override;
  int drawPicture(void* session, void* picture, const qv_rect* rect, float alpha) override;
  int drawingChanged(void* session) override;

  // ---- Sessions -----------------------------------------------------------------
  void* startPreview(const _Stream_Params_& params) override;           // events 1003
  void stopPreview(void* session) override;
  void* startRemotePlay(const _Stream_Params_& params) override;        // 1006
  void stopRemotePlay(void* session) override;                          // also synchronised playback
  void* searchRecordByMonth(const _Record_Params_& params) override;    // 1005
  void* searchRecordByDay(const _Record_Params_& params) override;      // 1004
  void stopRecordSearch(void* session) override;
  void* startDownloadByFile(const _Stream_Params_& params) override;    // 1009
  void* startDownloadByTime(const _Stream_Params_& params) override;    // 1010
  void stopDownload(void* session) override;
  void* startTalkToDev(const _Stream_Params_& params) override;         // 1013
  void* startTalkToCh(const _Stream_Params_& params) override;          // 1014
  void stopTalk(void* session) override;
  // At most the first 16 sessions of the list are handed over.
  void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) override;  // 1006
  void* startHumanFaceAlarmReport(QObject* receiver) override;          // 1033
  int stopHumanFaceAlarmReport(void* session) override;
  void* startHumanFaceParam(QObject* dataReceiver, QObject* statusReceiver) override;  // 1034
  int stopHumanFaceParam(void* session) override;
  // Return the record (events 1008 and 1038), null when nothing started.
  void* upgradeStart(const _QVUpgrade_Test_& upgrade) override;
  void upgradeStop(void* upgrade) override;
  void* remoteTestStart(_QVRemote_Test_& test) override;
  void remoteTestStop(void* test) override;

  // Forgets the context of a session handle (the first in key order); a
  // null or unknown handle changes nothing.
  static void sessionDestroy(void* session);

  // ---- Callbacks (SDK threads) ---------------------------------------------------
  static void connectcallback(const char* json, void* user);
  static void alarmRptCallback(unsigned short kind, const void* data, unsigned int length, void* user);
  static void alarmJsonRptCallback(const char* name, const char* json, void* user);
  static void sessionCallback(const char* json, void* user);
  static void FaceAlarmDataCallBack(const char* data, int length, const char* text, void* user);
  static void FaceAlarmStatusCallBack(const char* json, void* user);
  static void FaceOPDataCallBack(const char* data, int length, void* user);
  static void FaceOPStatusCallBack(const char* json, void* user);
  static void upgradeCallBack(const char* json, void* session, void* user);
  static void remotTestCallback(unsigned int kind, const char* json, void* user);
  // A preview session's picture callback (player thread; user: the session
  // context): posts a copy of the picture (event 1037, the context's user)
  // to the session's receiver while the session is open, so a picture that
  // comes after its session was stopped reaches nobody.
  static void pictureCallback(const QVPlayPictureInfo* picture, void* user);

 private:
  friend struct DevRegistryProbe;
  using StopCall = int (*)(VendorType vendor, void* session);

  // The registered device object a callback's user pointer names, or null;
  // called under s_devMutex.
  static qvDev* liveDevice(void* user);
  // The registered context of a session callback whose owner is a device
  // object, or null; called under m_mutex.
  static _Session_Context_* liveDeviceSession(void* user);
  // Every session's stop: the wrapper's stop ends the session (its last
  // answers arrive before it returns), then its context is forgotten.
  int closeSession(void* session, StopCall stop);

  // Open remote-test and upgrade records (value 1), under s_devMutex.
  static std::map<QVDevRecord*, int> m_remotTest;

  _Session_Context_* newContext(QObject* receiver, void* user, int eventType, void* devHandle);
  // Registers the context with a null handle, runs `start`, then stores the
  // handle, or unregisters and frees the context when there is none.
  template <class Start>
  void* openSession(_Session_Context_* context, Start start);
  void* openRecordSession(int eventType, const _Record_Params_& params);
  void* openStreamSession(int eventType, const _Stream_Params_& params);
  static QVDevRecord* findRecord(void* token);
};
