// The application's face of one device: one virtual operation per thing the
// application asks of a device, carried out through the vendor dispatch
// (qt_*) with the object's vendor. Answers arrive on SDK threads and reach
// the main thread as custom events, posted only while the object they
// belong to (device object, session context, search, remote test, upgrade)
// is still in its liveness registry, checked under the registry's mutex.
//
// Registries and their mutexes (private to the device objects; pages hold
// their sessions through DevSessionHandle): s_devMutex guards s_devMaps,
// m_preview_local and qvDev::m_remotTest; m_mutex guards m_previews; the
// LAN searches have searchBase::s_searchMutex. No code holds two of them at
// once, and none is held across a qt_ call except the LAN search's.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <condition_variable>
#include <mutex>
#include <string>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <map>

#include "sdk/play/QVPlay.h"
#include "sdk/play/fisheye/QVFishEye.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/QVVendorDispatch.h"
#include "wrapper/qt/DeviceMessageQueue.h"
#include "wrapper/qt/devRecords.h"

class searchBase;
struct DevRegistryProbe;

class devBase : public QObject {
  Q_OBJECT

 public:
  devBase(VendorType vendor, QObject* parent = nullptr);
  ~devBase() override;

  // ---- Operations (qvDev carries them out) ---------------------------------
  // Session handles are the wrapper's; null means nothing was opened.
  virtual int startConnect(const _Connect_Params_& params) = 0;
  virtual int stopConnect() = 0;
  virtual void* startPreview(const _Stream_Params_& params) = 0;
  virtual void stopPreview(void* session) = 0;
  virtual void* searchRecordByMonth(const _Record_Params_& params) = 0;
  virtual void* searchRecordByDay(const _Record_Params_& params) = 0;
  virtual void stopRecordSearch(void* session) = 0;
  virtual void* startRemotePlay(const _Stream_Params_& params) = 0;
  virtual void stopRemotePlay(void* session) = 0;
  virtual void* startDownloadByFile(const _Stream_Params_& params) = 0;
  virtual void* startDownloadByTime(const _Stream_Params_& params) = 0;
  virtual void stopDownload(void* session) = 0;
  virtual void* startTalkToDev(const _Stream_Params_& params) = 0;
  virtual void* startTalkToCh(const _Stream_Params_& params) = 0;
  virtual void stopTalk(void* session) = 0;
  virtual int ptzOperator(const char* json) = 0;
  virtual int startRecord(void* session, const char* json) = 0;
  virtual int stopRecord(void* session) = 0;
  virtual int stopRecordEx(void* session, QVRecordParam& out);
  virtual int switchRecord(void* session, const char* json) = 0;
  virtual int capturePictureByRemote(const char* json) = 0;
  virtual int capturePictureByLocal(void* session, const char* json) = 0;
  virtual int switchStreamType(void* session, const char* json) = 0;
  virtual int setPlayMode(void* session, const char* json) = 0;
  virtual int soundControl(void* session, int on) = 0;
  virtual int setVolume(void* session, int volume) = 0;
  virtual int getVolume(void* session) = 0;
  virtual int switchDispalyScale(void* session, const char* json) = 0;
  virtual bool getchNums(int& channels, int& analogChannels) = 0;
  virtual int getDevType() = 0;
  virtual bool getDevRsp(QJsonObject& out) = 0;
  virtual bool getDevRspchar(char* buffer, int size);
  virtual qint64 getRemotePlayTimeMillisecond(void* session) = 0;
  virtual int switchRemotePlayTime(void* session, const char* json) = 0;
  virtual int getRemotePlayTime(void* session, char* buffer, int size) = 0;
  virtual int drawRect(void* session, qv_color colour, const qv_rect* rect, int width) = 0;
  virtual int drawLine(void* session, qv_color colour, const qv_rect* rect, int width) = 0;
  virtual int drawSolidRect(void* session, qv_color colour, const qv_rect* rect, int width, float alpha) = 0;
  virtual int drawHollowCircle(void* session, qv_color colour, const qv_rect* rect, int width) = 0;
  virtual int drawText(void* session, qv_color colour, const char* text, const qv_rect* rect) = 0;
  virtual int setFisheyeMode(void* session, qvFISHEYE_COMB_TYPE_E mode) = 0;
  virtual int mouseCtrFisheye(void* session, const char* json) = 0;
  virtual int ptzCtrFisheye(void* session, const char* json) = 0;
  virtual void sendSimpleCmd(unsigned subCommand, unsigned command, void* data, int length) = 0;
  virtual int setViewArea(void* session, const qv_rect* rect) = 0;
  virtual void* startHumanFaceAlarmReport(QObject* receiver) = 0;
  virtual int stopHumanFaceAlarmReport(void* session) = 0;
  virtual void* startHumanFaceParam(QObject* dataReceiver, QObject* statusReceiver) = 0;
  virtual int sendHumanFaceParam(void* session, const char* data, int length) = 0;
  virtual int stopHumanFaceParam(void* session) = 0;
  virtual int stopConvertFile(void* job) = 0;
  virtual void* startConvertFile(const char* json, qv_json_callback callback, void* user) = 0;
  virtual QList<void*> uploadPictureFromMemory(void* session, QList<QImage> images) = 0;
  virtual int deletePicture(void* session, void* picture) = 0;
  virtual int drawPicture(void* session, void* picture, const qv_rect* rect, float alpha) = 0;
  // What the session's draw callback draws has changed (see qv_drawing_changed).
  virtual int drawingChanged(void* session) { return -1; }
  virtual void* remoteTestStart(_QVRemote_Test_& test);
  virtual void remoteTestStop(void* test);
  virtual void* upgradeStart(const _QVUpgrade_Test_& upgrade);
  virtual void upgradeStop(void* upgrade);
  virtual void setParam(QString request, QString data, int page, QObject* receiver);
  virtual void queryParam(QString request, int page, QObject* receiver);
  virtual void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) = 0;
  virtual int startAsyncQueryJson(async_query_json_param* param) = 0;
  virtual int startAsyncSetJson(async_set_json_param* param) = 0;
  virtual int stopAsyncJson(int job) = 0;

  // A parameter read through the vendor's page call (qt_query_param) on the
  // calling thread: the call's result, the answer in buffer. For workers of
  // their own that hold the object (Hold).
  int queryParamNow(const char* json, char* buffer, int size);

  // A hold on a registered device object for work off the main thread:
  // while any hold is out, destroyDev logs the object out (so the wrapper's
  // calls fail promptly and cleanly) but waits to delete it until the last
  // hold is given back. An object that is no longer registered gives an
  // empty hold.
  class Hold {
   public:
    Hold() = default;
    ~Hold();
    Hold(Hold&& other) noexcept : m_dev(other.m_dev) { other.m_dev = nullptr; }
    Hold& operator=(Hold&&) = delete;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    explicit operator bool() const { return m_dev != nullptr; }
    devBase* operator->() const { return m_dev; }

   private:
    friend class devBase;
    explicit Hold(devBase* dev) : m_dev(dev) {}
    devBase* m_dev = nullptr;
  };
  static Hold hold(devBase* object);

  // ---- Device objects --------------------------------------------------------
  // A qvDev for the vendor, registered; its wrapper device is not checked.
  static devBase* createDev(VendorType vendor);
  // Unregisters the object, logs it out, forgets the sessions its logout
  // ended, sets *object to null and deletes it. Nothing for null.
  static void destroyDev(devBase** object);
  // Logs out every registered device object (they stay registered).
  static void destroyDevs();

  // ---- LAN searches (searchBase.h) ----------------------------------------------
  static searchBase* searchDev(const _Search_Params_* params);
  // The search's modify; -1 for a search that is not (or no longer) live.
  int modifyDev(void* search, const char* json);
  static void searchDevStop(void** search);

  // ---- Events (posted only to a non-null receiver; callers check liveness) ---
  void connect(const char* json);
  void alarmEvent(int kind, const void* data, int length, void* context);
  static void sessionEvent(int type, const char* json, QObject* receiver, void* user);
  void faceAlarmEvent(const char* data, int length, QObject* receiver);
  void faceOpEvent(const char* data, int length, QObject* receiver, void* user);
  static void remotTestEvent(int type, int kind, const char* json, QObject* receiver, void* context);

  // Main thread: sets inUse when a live preview or a playback of this device
  // is open (left as it is when already set).
  void delChannel(bool& inUse);

  // ---- Local playback, without a device (kind: the local player's) -------------
  // Kind 3 is played by the maker's back end (vendor 0); other kinds are the
  // vendor. The session's status callback is params.localPlayCallback (it
  // receives the session context as user pointer; localPlayEvent is one).
  static void* startLocalPlay(int kind, long long eventType, const _Stream_Params_& params);
  static int stopLocalPlay(int kind, void* session);
  static int startLocalRecord(int kind, void* session, const char* json);
  static int stopLocalRecord(int kind, void* session);
  static int setLocalVolume(int kind, void* session, int volume);
  static int switchLocalPlayTime(int kind, void* session, const char* json);
  static int nextLocalFilePlay(int kind, void* session);
  static int getLocalPlayTime(int kind, const char* file, char* buffer, int size);
  // A record file of the maker's formats whose recording was never closed
  // (the client was killed) made whole on disk; 0 when it is whole now.
  static int repairLocalRecordFile(const char* file);
  static int setLoaclPlayZoomRect(int kind, void* session, const qv_rect* rect);
  static int setLocalPlaySound(int kind, void* session, bool on);
  static int setLocalPlayMode(int kind, void* session, const char* json);
  static int getLocalPlayCapture(int kind, void* session, const char* json);
  static int drawLoaclPlayZoomRect(int kind, void* session, qv_color colour, const qv_rect* rect, int width);
  static int setLocalmouseCtrFisheye(int kind, void* session, const char* json);
  static int setLocalFisheyeMode(int kind, void* session, qvFISHEYE_COMB_TYPE_E mode);
  // A local playback status callback: posts the text as an event of the
  // context's type while the context is registered.
  static void localPlayEvent(const char* json, void* context);

  // qt_sdk_wrapper_init with vendor 0.
  static int initBivorNetParam(const char* json);
  // The opaque handle of a file or folder the operator picked in one of the
  // host's dialogs (an absolute path), which the parameter pages take in
  // place of a path; an empty text when the path is not absolute.
  static std::string chooseFile(const std::string& path);

  // The device message worker that parameter reads and writes go to.
  static void setMessageQueue(DeviceMessageQueue* queue);

  VendorType vendor() const { return m_vendor; }
  void* devHandle() const { return m_devHandle; }

 protected:
  // Written under s_devMutex (callbacks read them under it).
  void* m_user = nullptr;
  QObject* m_receiver = nullptr;
  void* m_devHandle = nullptr;
  const VendorType m_vendor;

  // The installed device message worker, or null.
  static DeviceMessageQueue* messageQueue() { return s_messageQueue.load(); }
  // Frees the session contexts of this object (after its logout ended them).
  void forgetSessions();

 private:
  // qvDev is this class's one implementation; the probe is the tests' view.
  friend class qvDev;
  friend struct DevRegistryProbe;

  // ---- Liveness registries -------------------------------------------------------
  static std::map<devBase*, int> s_devMaps;
  static std::mutex s_devMutex;
  static std::condition_variable s_holdsReturned;  // with s_devMutex
  int m_holds = 0;  // under s_devMutex
  static std::map<_Session_Context_*, void*> m_previews;  // context -> session handle
  static std::mutex m_mutex;
  static std::map<_Session_Context_*, void*> m_preview_local;  // under s_devMutex

  static std::atomic<DeviceMessageQueue*> s_messageQueue;
};
