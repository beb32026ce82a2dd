/*
 * Sends face requests and turns the devices' replies into lists and signals. customEvent hands a
 * reply to ParseJsonData, which takes a search through three steps: the search reply's count leads
 * to a request for the id list, that list's reply to a request for the first page, and the page's
 * reply fills a page list and ends in a signal. Follow-up requests go through send() to m_pCurDev,
 * so a step that sends one sets it first. For snapped faces s_EngineType chooses the lists and
 * signals, both in sending and in answering.
 */
#include "face/service/FaceOperateObj.h"

#include <QJsonArray>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/QVTreeModelBase.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "face/store/DiskThreadWrap.h"
#include "settings/QVAppSettings.h"

// 0 uses m_allFaceList and m_pageFaceList, any other value m_faceUUIdList and m_pageFaceListEx. It
// is read again at each step, so it has to stay the same from a search's start to its last page
// reply.
int FaceOperateObj::s_EngineType = 0;
int FaceOperateObj::s_SearchType = 0;

namespace {

QString settingsFolder() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings ? settings->m_facePicCacheFolder : QString();
}

// Goes through QVariant so that an id given as a number or as decimal text reads alike: 42 and
// "42" both give 42. A missing key gives 0.
qint64 idOf(const QJsonObject& record, const char* key) {
  return record.value(QLatin1String(key)).toVariant().toLongLong();
}

}  // namespace

// QObject gets no parent, so the parent is only stored and does not delete this object. m_feed is
// a member although it names this object as its parent: members are destroyed before the QObject
// base, so the feed has left the child list before that base deletes its children.
FaceOperateObj::FaceOperateObj(QObject* parent, DiskThreadWrap* store, const QString& folder)
    : QObject(nullptr),
      m_pParent(parent),
      m_feed(store ? store : DiskThreadWrap::getDkWrap(), folder.isEmpty() ? settingsFolder() : folder, this) {
  qRegisterMetaType<QList<QJsonObject>>("facePicData");
  connect(&m_feed, &FaceAlarmFeed::previewFaceAlarm, this, &FaceOperateObj::previewFaceAlarm);
}

// ---- Sending ------------------------------------------------------------------------------

void FaceOperateObj::sendRequest(DeviceIteminfo* dev, const QByteArray& text) {
  if (dev) dev->sendFaceParam(text.constData(), text.size());
}

// m_pCurDev turns null when the device is deleted; the request is then dropped and the search ends
// there.
void FaceOperateObj::send(const QJsonObject& request) {
  if (m_pCurDev) sendRequest(m_pCurDev, FaceRequests::text(request));
}

// Makes dev the current device even when no text goes out; a null dev leaves none, and later
// follow-ups stop in send(). The text is copied by its size, so it needs no closing zero.
void FaceOperateObj::OnOperateRsp(const char* param, int size, DeviceIteminfo* dev) {
  m_pCurDev = dev;
  if (dev && param && size > 0) sendRequest(dev, QByteArray(param, size));
}

void FaceOperateObj::getAllPicUUID(int total) {
  send(FaceRequests::getSnapedFaces(s_EngineType, s_SearchType, total));
}

void FaceOperateObj::getPicForPage(qint64 start) {
  QList<qint64> ids;
  if (s_EngineType == 0) {
    // The reply's records are appended to the page list, so the last page has to go before the
    // request.
    m_pageFaceList.clear();
    QList<qint64> all;
    for (const QJsonObject& record : m_allFaceList) all.append(idOf(record, "UUId"));
    ids = FaceRequests::pageOf(all, start);
  } else {
    m_pageFaceListEx.clear();
    ids = FaceRequests::pageOf(m_faceUUIdList, start);
  }
  send(FaceRequests::getSnapedFacesById(s_EngineType, ids));
}

void FaceOperateObj::getAllAddedFace(int total) { send(FaceRequests::getAddedFaces(total)); }

void FaceOperateObj::getGrpFacePicForPage(qint64 start) {
  m_pageAddedFaceList.clear();
  send(FaceRequests::getAddedFacesById(FaceTag::kSelectDevice, FaceRequests::pageOf(m_addedFaceIdList, start)));
}

void FaceOperateObj::getAllHVPicUUID(int total) { send(FaceRequests::getSnapedObjects(total)); }

void FaceOperateObj::getHVPicForPage(qint64 start) {
  m_pageObjList.clear();
  send(FaceRequests::getSnapedObjectsById(FaceRequests::pageOf(m_objUUIdList, start)));
}

void FaceOperateObj::getGroupInfo(DeviceIteminfo* dev) {
  if (dev) sendRequest(dev, FaceRequests::text(FaceRequests::getGroupConfig()));
}

// ---- Lookups and the compare list --------------------------------------------------------

QJsonObject FaceOperateObj::getJsonObjForID(qint64 id) const {
  // Searches the page last loaded with s_EngineType 0, not m_pageFaceListEx; an id that is not on
  // it gives an empty object.
  for (const QJsonObject& record : m_pageFaceList)
    if (idOf(record, "UUId") == id) return record;
  return {};
}

QJsonObject FaceOperateObj::getHVJsonObjForID(qint64 id) const {
  for (const QJsonObject& record : m_pageObjList)
    if (idOf(record, "UUId") == id) return record;
  return {};
}

qvChannelData* FaceOperateObj::getChByPicID(qint64 id, int kind) const {
  if (!m_pCurDev) return nullptr;
  const QJsonObject record = kind == 0 ? getJsonObjForID(id) : kind == 1 ? getHVJsonObjForID(id) : QJsonObject();
  const int number = record.value(QStringLiteral("Chn")).toInt();
  QList<qvChannelData*> channels;
  // The group model holds a logged-in device's channel nodes; a device of
  // the device login mode keeps its own.
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) tree->getChsForDev(m_pCurDev->m_ID, channels, number);
  if (channels.isEmpty()) m_pCurDev->getChsForDev(channels, number);
  return channels.isEmpty() ? nullptr : channels.first();
}

// Whole objects are compared, so two pictures with the same "Id" but other content both stay, and
// an exact repeat is added once. The signal follows even when nothing was added.
void FaceOperateObj::AddComparePicInfo(const QList<QJsonObject>& pictures) {
  for (const QJsonObject& picture : pictures)
    if (!m_comparePicList.contains(picture)) m_comparePicList.append(picture);
  emit addComparePicFinish(0);
}

void FaceOperateObj::delSelComparePic(const QList<QJsonObject>& selected) {
  for (const QJsonObject& picture : selected) m_comparePicList.removeOne(picture);
}

// ---- Replies --------------------------------------------------------------------------------

void FaceOperateObj::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(EVT_FACE_OP_DATA)) return;
  auto* data = static_cast<QDevDataEvent*>(event);
  // The device object opened the session with itself as the context.
  ParseJsonData(data->m_data, data->m_len, static_cast<DeviceIteminfo*>(data->m_context));
}

void FaceOperateObj::ParseJsonData(const char* text, int size, DeviceIteminfo* dev) {
  FaceReply reply;
  if (dev == nullptr || !FaceReply::read(text, size, reply)) return;
  // Kept before any signal goes out, because slots called directly read replyTag() to tell whose
  // answer it is.
  m_replyTag = reply.tag();
  const int n = reply.count();
  switch (reply.msg) {
    case FaceMsg::SearchSnapedFaces:
      // Search and list replies make their sender current, since the next request goes to it; page
      // and group replies send nothing on and leave m_pCurDev alone.
      m_pCurDev = dev;
      getAllPicUUID(n);
      if (s_EngineType == 0)
        emit updatePageCountReq(n);
      else
        emit updatePageCountReqEx(n);
      return;
    case FaceMsg::GetSnapedFaces:
      m_pCurDev = dev;
      // Both lists are cleared though only one is filled, so no ids of a search under the other
      // s_EngineType remain.
      m_allFaceList.clear();
      m_faceUUIdList.clear();
      for (const QJsonObject& record : reply.records("SnapedFaceInfo")) {
        if (s_EngineType == 0)
          m_allFaceList.append(record);
        else
          m_faceUUIdList.append(idOf(record, "UUId"));
      }
      getPicForPage(0);
      return;
    case FaceMsg::GetSnapedFacesById:
      onSnapedFacesById(reply);
      return;
    case FaceMsg::AddCompareFaces:
      onAddCompareFaces(reply);
      return;
    case FaceMsg::GetGroupConfig:
      onGroupConfig(reply, *dev);
      return;
    case FaceMsg::SearchAddedFaces:
      m_pCurDev = dev;
      getAllAddedFace(n);
      emit updatePageCountReqEx(n);
      return;
    case FaceMsg::GetAddedFaces:
      m_pCurDev = dev;
      onAddedFaces(reply, *dev);
      return;
    case FaceMsg::GetAddedFacesById:
      onAddedFacesById(reply);
      return;
    case FaceMsg::SearchSnapedObjects:
      m_pCurDev = dev;
      getAllHVPicUUID(n);
      emit updatePageCountReq(n);
      return;
    case FaceMsg::GetSnapedObjects:
      m_pCurDev = dev;
      m_objUUIdList.clear();
      for (const QJsonObject& record : reply.records("SnapedObjInfo")) m_objUUIdList.append(idOf(record, "UUId"));
      getHVPicForPage(0);
      return;
    case FaceMsg::GetSnapedObjectsById:
      m_pageObjList = reply.records("SnapedObjInfo", n);
      emit updateHVPicForPageReq();
      return;
    case FaceMsg::GetExtraFaces:
      m_extraFaceList = reply.records("ExtFaceInfo", n);
      emit FillExtraFace();
      return;
    case FaceMsg::DeleteExtraFaces:
      emit DelExtraFaceFinish(reply.data);
      return;
    case FaceMsg::AddExtraFaces:
      emit AddExtraFaceFinish(reply.data);
      return;
    case FaceMsg::AddFaces:
      emit addFaceResult(reply.firstResult());
      return;
    case FaceMsg::ModifyFaces:
      emit modFaceResult(reply.firstResult());
      return;
    case FaceMsg::StopSearchSnapedFaces:
      return;
  }
}

// Takes a page of full records in the reply's order; a record whose id the search did not list is
// left out. With s_EngineType 0, a kept {UUId 7, Similarity 91} and a reply {UUId 7} without a
// similarity give a page record with 91.
void FaceOperateObj::onSnapedFacesById(const FaceReply& reply) {
  for (QJsonObject record : reply.records("SnapedFaceInfo")) {
    const qint64 id = idOf(record, "UUId");
    if (s_EngineType == 0) {
      for (QJsonObject& kept : m_allFaceList) {
        if (idOf(kept, "UUId") != id) continue;
        // A comparison search's match list holds the similarity and the
        // matched person; the full record need not.
        for (const char* key : {"Similarity", "MatchedId"})
          if (kept.value(QLatin1String(key)).isDouble()) record.insert(QLatin1String(key), kept.value(QLatin1String(key)));
        kept = record;
        m_pageFaceList.append(record);
      }
    } else {
      for (qint64 kept : m_faceUUIdList)
        if (kept == id) m_pageFaceListEx.append(record);
    }
  }
  if (s_EngineType == 0)
    emit updatePicForPageReq();
  else
    emit updatePicForPageReqEx();
}

// Result and FaceInfo are matched by position, and 0 means accepted. Result [0, 5, 0] with two
// pictures adds the first, counts one failure and adds nothing for the third, which is no failure
// either. An entry that is not a number counts as failed through toInt(-1). With a tag other than
// the two below the list still grows, but no signal is sent.
void FaceOperateObj::onAddCompareFaces(const FaceReply& reply) {
  const QJsonArray result = reply.data.value(QStringLiteral("Result")).toArray();
  const QList<QJsonObject> pictures = reply.records("FaceInfo");
  int failures = 0;
  for (int i = 0; i < result.size(); ++i) {
    if (result.at(i).toInt(-1) != 0)
      ++failures;
    else if (i < pictures.size())  // an accepted position without its picture adds nothing
      m_comparePicList.append(pictures.at(i));
  }
  const QString tag = reply.tag();
  if (tag == QLatin1String(FaceTag::kAddComparePic))
    emit addComparePicFinish(failures);
  else if (tag == QLatin1String(FaceTag::kManualCompare))
    emit addComparePicFinishEx();
}

void FaceOperateObj::onGroupConfig(const FaceReply& reply, DeviceIteminfo& dev) {
  // Set even when the reply has no groups, which keeps a device without groups apart from one that
  // has not answered yet.
  dev.m_faceGroupsLoaded = true;
  dev.m_faceGroups.clear();
  for (const QJsonObject& group : reply.records("Group")) dev.m_faceGroups.insert(idOf(group, "Id"), group);
  emit updateAlarmGrpReq(dev.m_ID);
}

void FaceOperateObj::onAddedFaces(const FaceReply& reply, DeviceIteminfo& dev) {
  m_addedFaceIdList.clear();
  dev.m_faceNameIdMap.clear();
  for (const QJsonObject& person : reply.records("FaceInfo", reply.count())) {
    const qint64 id = idOf(person, "Id");
    dev.m_faceNameIdMap.insert(person.value(QStringLiteral("Name")).toString(), id);
    m_addedFaceIdList.append(id);
  }
  getGrpFacePicForPage(0);
}

void FaceOperateObj::onAddedFacesById(const FaceReply& reply) {
  // Replaces the page list whatever the tag; the tag only chooses the signal, and one that matches
  // neither gives none.
  m_pageAddedFaceList = reply.records("FaceInfo", reply.count());
  const QString tag = reply.tag();
  if (tag == QLatin1String(FaceTag::kSelectDevice))
    emit sendCompareByNameReq();
  else if (tag.startsWith(QLatin1String(FaceTag::kOneFace)))  // a record dialog adds its number
    emit sendGetFaceByIdReq();
}

void FaceOperateObj::ParseFaceAlarmData(const char* data, int length, DeviceIteminfo* dev) {
  m_feed.ParseFaceAlarmData(data, length, dev);
}
