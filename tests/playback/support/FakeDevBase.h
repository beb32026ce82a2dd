// A device object without a device for the playback tests: every operation
// is recorded with its session and its JSON text or value, returns a result
// the test chose (0 or a fresh handle by default), and the test posts the
// events a real device object posts for the sessions it opened: record
// search results (1004, 1005), playback statuses (1006) and download
// statuses (1009, 1010), each to the session's receiver with its user
// pointer as context. renderPicture() plays the player: it calls the draw
// callback of an open playback session, as the player's thread does.
// Recording is thread safe; everything else belongs to the main thread.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <mutex>

#include "wrapper/qt/devBase.h"

class FakeDevBase : public devBase {
  Q_OBJECT

 public:
  struct Call {
    QString name;
    void* session = nullptr;
    QByteArray text;  // the JSON or plain text passed, if any
    qint64 value = 0;  // the int argument, if any
  };
  // A drawRect as the renderer got it.
  struct DrawnRect {
    void* session = nullptr;
    float red = 0, green = 0, blue = 0;
    QRectF rect;  // left, top, right, bottom as given (x, y, right - left, bottom - top)
    int count = 0;
  };
  // A session (or search or download) the object handed out.
  struct Opened {
    QString name;
    void* handle = nullptr;
    QObject* receiver = nullptr;
    void* user = nullptr;
    QByteArray json;
    void* wnd = nullptr;
    void* drawCallback = nullptr;
    bool open = true;
  };

  explicit FakeDevBase(QObject* parent = nullptr);
  ~FakeDevBase() override;

  // ---- What the test chooses ------------------------------------------------
  // The result of the named operation from now on (default 0); for the
  // starts, a result other than 0 makes them fail (null handle).
  void setResult(const QString& operation, int result);
  // The handle the next start of any kind returns (once).
  void setNextHandle(void* handle);
  // The text getRemotePlayTime writes.
  void setPlayTime(const QString& text);
  void setVolumeValue(int volume) { m_volume = volume; }

  // ---- What the object was asked ---------------------------------------------
  QList<Call> calls() const;
  QList<Call> calls(const QString& name) const;
  QStringList callNames() const;
  int count(const QString& name) const;
  // The JSON text of the last call of the name, parsed (empty object if none).
  QJsonObject lastJson(const QString& name) const;
  QList<DrawnRect> drawnRects() const;
  void clearCalls();
  QList<Opened> opened() const;
  // The last session of the name ("startRemotePlay", ...), or an empty record.
  Opened lastOpened(const QString& name) const;
  // Handles handed out and not yet stopped.
  int openCount(const QString& name) const;

  // ---- Events as the device layer posts them -----------------------------------
  // 1006 {"channel": channel, "status": status}; without channel (-1) only
  // {"status": status}, as the synchronous session posts it.
  void postPlaybackStatus(void* session, const QString& status, qint64 channel = -1);
  // 1004 one found file; 1004 without text (end of a batch); 1005 a day or end.
  void postDayFile(void* search, int index, const QString& time, quint64 size, quint64 type);
  void postDayEnd(void* search);
  void postMonthDay(void* search, int day);
  void postMonthEnd(void* search);
  // {"status": "no authority"} to a search.
  void postNoAuthority(void* search, int type);
  // 1009 or 1010 {"status", "percent"}.
  void postDownloadStatus(void* session, int type, const QString& status, int percent);
  // Any text of the type to the receiver of the handle.
  void postText(void* handle, int type, const QByteArray& text);
  // Calls the draw callback of an open playback session as the player does
  // (any thread); false when the session is not open or has none.
  bool renderPicture(void* session);

  // ---- devBase ---------------------------------------------------------------------
  int startConnect(const _Connect_Params_& params) override;
  int stopConnect() override;
  void* startPreview(const _Stream_Params_& params) override;
  void stopPreview(void* session) override;
  void* searchRecordByMonth(const _Record_Params_& params) override;
  void* searchRecordByDay(const _Record_Params_& params) override;
  void stopRecordSearch(void* session) override;
  void* startRemotePlay(const _Stream_Params_& params) override;
  void stopRemotePlay(void* session) override;
  void* startDownloadByFile(const _Stream_Params_& params) override;
  void* startDownloadByTime(const _Stream_Params_& params) override;
  void stopDownload(void* session) override;
  void* startTalkToDev(const _Stream_Params_& params) override;
  void* startTalkToCh(const _Stream_Params_& params) override;
  void stopTalk(void* session) override;
  int ptzOperator(const char* json) override;
  int startRecord(void* session, const char* json) override;
  int stopRecord(void* session) override;
  int switchRecord(void* session, const char* json) override;
  int capturePictureByRemote(const char* json) override;
  int capturePictureByLocal(void* session, const char* json) override;
  int switchStreamType(void* session, const char* json) override;
  int setPlayMode(void* session, const char* json) override;
  int soundControl(void* session, int on) override;
  int setVolume(void* session, int volume) override;
  int getVolume(void* session) override;
  int switchDispalyScale(void* session, const char* json) override;
  bool getchNums(int& channels, int& analogChannels) override;
  int getDevType() override;
  bool getDevRsp(QJsonObject& out) override;
  qint64 getRemotePlayTimeMillisecond(void* session) override;
  int switchRemotePlayTime(void* session, const char* json) override;
  int getRemotePlayTime(void* session, char* buffer, int size) override;
  int drawRect(void* session, qv_color colour, const qv_rect* rect, int width) override;
  int drawLine(void* session, qv_color colour, const qv_rect* rect, int width) override;
  int drawSolidRect(void* session, qv_color colour, const qv_rect* rect, int width, float alpha) override;
  int drawHollowCircle(void* session, qv_color colour, const qv_rect* rect, int width) override;
  int drawText(void* session, qv_color colour, const char* text, const qv_rect* rect) override;
  int setFisheyeMode(void* session, qvFISHEYE_COMB_TYPE_E mode) override;
  int mouseCtrFisheye(void* session, const char* json) override;
  int ptzCtrFisheye(void* session, const char* json) override;
  void sendSimpleCmd(unsigned subCommand, unsigned command, void* data, int length) override;
  int setViewArea(void* session, const qv_rect* rect) override;
  void* startHumanFaceAlarmReport(QObject* receiver) override;
  int stopHumanFaceAlarmReport(void* session) override;
  void* startHumanFaceParam(QObject* dataReceiver, QObject* statusReceiver) override;
  int sendHumanFaceParam(void* session, const char* data, int length) override;
  int stopHumanFaceParam(void* session) override;
  int stopConvertFile(void* job) override;
  void* startConvertFile(const char* json, qv_json_callback callback, void* user) override;
  QList<void*> uploadPictureFromMemory(void* session, QList<QImage> images) override;
  int deletePicture(void* session, void* picture) override;
  int drawPicture(void* session, void* picture, const qv_rect* rect, float alpha) override;
  void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) override;
  int startAsyncQueryJson(async_query_json_param* param) override;
  int startAsyncSetJson(async_set_json_param* param) override;
  int stopAsyncJson(int job) override;

 private:
  int record(const QString& name, void* session, const QByteArray& text = QByteArray(), qint64 value = 0);
  int resultOf(const QString& name) const;  // caller holds m_lock
  void* open(const QString& name, QObject* receiver, void* user, const char* json, void* wnd = nullptr,
             void* drawCallback = nullptr);
  void close(const QString& name, void* handle);
  const Opened* find(void* handle) const;  // caller holds m_lock

  mutable std::mutex m_lock;
  QList<Call> m_calls;
  QList<DrawnRect> m_drawn;
  QList<Opened> m_opened;
  QMap<QString, int> m_results;
  void* m_nextHandle = nullptr;
  quintptr m_handleCount = 0;
  QString m_playTime;
  int m_volume = 0;
  // The contexts handed to draw callbacks, one per playback session.
  QMap<void*, _Session_Context_*> m_contexts;
  // Serialises renderPicture with the stop of its session, as a player's
  // stop waits for its render thread.
  std::mutex m_renderLock;
};
