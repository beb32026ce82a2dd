// The face operation service: every face page and dialog sends its face
// requests through it (OnOperateRsp), it sends the follow-up requests of
// each search itself, dispatches every reply of the devices' face parameter
// channels by message type and tag, keeps each device's face groups and
// person names in that device's object, and keeps the lists the pages read
// after the matching signal. It takes in the devices' live face alarms
// through its alarm feed. Main thread only.
//
// Follow-up requests go to the device that sent the reply, held by a
// guarded pointer: another device's face channel coming up in the middle of
// a search (which asks that device for its groups) does not take the rest
// of the search with it, and a device deleted in between is never reached.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "face/protocol/FaceReply.h"
#include "face/service/FaceAlarmFeed.h"

class DiskThreadWrap;
class qvChannelData;

class FaceOperateObj : public QObject, public QVFaceOperateApi {
  Q_OBJECT

 public:
  // The alarm feed writes to the store (the process-wide one when null)
  // into the folder (the settings' face cache folder when empty).
  explicit FaceOperateObj(QObject* parent = nullptr, DiskThreadWrap* store = nullptr, const QString& folder = {});

  static int s_EngineType;
  static int s_SearchType;

  // ---- The lists the pages read ----
  QList<qint64> m_objUUIdList;
  QList<qint64> m_addedFaceIdList;
  QList<qint64> m_faceUUIdList;
  QList<QJsonObject> m_allFaceList;
  QList<QJsonObject> m_pageFaceList;
  QList<QJsonObject> m_pageFaceListEx;
  QList<QJsonObject> m_comparePicList;
  QList<QJsonObject> m_pageAddedFaceList;
  QList<QJsonObject> m_pageObjList;
  QList<QJsonObject> m_extraFaceList;

  DeviceIteminfo* currentDevice() const { return m_pCurDev; }
  // The tag ("MsgId") of the reply being announced: a dialog that tags its
  // requests with a number of its own takes only the answers to them.
  const QString& replyTag() const { return m_replyTag; }
  FaceAlarmFeed* alarmFeed() { return &m_feed; }

  // ---- Requests ----
  void getAllPicUUID(int total);
  void getPicForPage(qint64 start);
  void getAllAddedFace(int total);
  void getGrpFacePicForPage(qint64 start);
  void getAllHVPicUUID(int total);
  void getHVPicForPage(qint64 start);
  // Asks the device for its face groups; the current device stays.
  void getGroupInfo(DeviceIteminfo* dev);

  // ---- Lookups and the compare list ----
  QJsonObject getJsonObjForID(qint64 id) const;
  QJsonObject getHVJsonObjForID(qint64 id) const;
  // The current device's channel of the record's "Chn" (kind 0 a snapped
  // face, 1 an object); null without a current device or channel.
  qvChannelData* getChByPicID(qint64 id, int kind) const;
  void AddComparePicInfo(const QList<QJsonObject>& pictures);
  // Removes the selected pictures themselves: pictures taken from
  // snapshots all have "Id" -1, so the id alone does not tell them apart.
  void delSelComparePic(const QList<QJsonObject>& selected);

  // The reply dispatcher: the reply's text and the device that sent it.
  void ParseJsonData(const char* text, int size, DeviceIteminfo* dev);

  // ---- QVFaceOperateApi ----
  void ParseFaceAlarmData(const char* data, int length, DeviceIteminfo* dev) override;
  void getFaceGroupInfo(DeviceIteminfo* dev) override { getGroupInfo(dev); }

 public slots:
  void OnOperateRsp(const char* param, int size, DeviceIteminfo* dev);
  void PauseFaceTimer() { m_feed.PauseFaceTimer(); }
  void RestartFaceTimer() { m_feed.RestartFaceTimer(); }

 signals:
  void updatePageCountReq(int total);
  void updatePageCountReqEx(int total);
  void updatePicForPageReq();
  void updatePicForPageReqEx();
  void previewFaceAlarm(QJsonObject* entry);
  void addComparePicFinish(int failedCount);
  void updateAlarmGrpReq(quint64 deviceId);
  void sendCompareByNameReq();
  void updateHVPicForPageReq();
  void addComparePicFinishEx();
  void FillExtraFace();
  void addFaceResult(int result);
  void AddExtraFaceFinish(QJsonObject data);
  void DelExtraFaceFinish(QJsonObject data);
  void modFaceResult(int result);
  void sendGetFaceByIdReq();

 protected:
  void customEvent(QEvent* event) override;
  // Hands the text to the device's face parameter channel; dropped without
  // a device or an open channel. Tests record here what goes out.
  virtual void sendRequest(DeviceIteminfo* dev, const QByteArray& text);

 private:
  void send(const QJsonObject& request);
  void onSnapedFacesById(const FaceReply& reply);
  void onAddCompareFaces(const FaceReply& reply);
  void onGroupConfig(const FaceReply& reply, DeviceIteminfo& dev);
  void onAddedFaces(const FaceReply& reply, DeviceIteminfo& dev);
  void onAddedFacesById(const FaceReply& reply);

  QObject* m_pParent;
  QPointer<DeviceIteminfo> m_pCurDev;
  FaceAlarmFeed m_feed;
  QString m_replyTag;
};
