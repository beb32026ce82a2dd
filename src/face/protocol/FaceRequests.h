// The face messages the client sends over a device's face parameter
// channel: one builder per request, each member written here once. A
// request is {"msgType": type, "data": {"MsgId": tag, ...}}, sent as the
// indented JSON text (text()). Ids are 64-bit numbers, channels count from
// 0, search times are local time texts "yyyy-MM-dd hh:mm:ss".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// Every message type of the face channel, requests and their replies alike.
enum class FaceMsg {
  SearchSnapedFaces,
  GetSnapedFaces,
  GetSnapedFacesById,
  StopSearchSnapedFaces,
  SearchSnapedObjects,
  GetSnapedObjects,
  GetSnapedObjectsById,
  AddCompareFaces,
  GetGroupConfig,
  SearchAddedFaces,
  GetAddedFaces,
  GetAddedFacesById,
  AddFaces,
  ModifyFaces,
  GetExtraFaces,
  AddExtraFaces,
  DeleteExtraFaces,
};
constexpr int kFaceMsgCount = 17;

// The tags ("MsgId") that route a reply back; every one holds "VMS", the
// mark of the client's own replies.
namespace FaceTag {
constexpr const char* kVms = "VMS";
constexpr const char* kSelectDevice = "selDev_VMS";
constexpr const char* kOneFace = "getOneFace_VMS";
constexpr const char* kAddComparePic = "Add_ComparePic_VMS";
constexpr const char* kManualCompare = "Manual_Compare_VMS";
}  // namespace FaceTag

// The message type text of msg ("AI_..."); and back, false for a text that
// names none.
const char* faceMsgType(FaceMsg msg);
bool faceMsgOf(const QString& type, FaceMsg& msg);

namespace FaceRequests {

constexpr int kPageSize = 30;

// The search span and channels a page or dialog searches.
struct SearchSpan {
  QDateTime start;
  QDateTime end;
  QList<int> channels;
};

// The request's text as the channel carries it.
QByteArray text(const QJsonObject& request);

// Snapped faces: the face page's snapshot search, its comparison search
// (similarity in whole percent, the compare pictures), the picture
// chooser's search (engine 1, no groups).
QJsonObject searchSnapedFaces(const SearchSpan& span, const QList<qint64>& groups);
QJsonObject compareSearch(const SearchSpan& span, const QList<qint64>& groups, int similarity,
                          const QList<QJsonObject>& comparePictures);
QJsonObject chooserSearch(const SearchSpan& span);
QJsonObject getSnapedFaces(int engine, int matchedFaces, int total);
QJsonObject getSnapedFacesById(int engine, const QList<qint64>& ids);
QJsonObject stopSearchSnapedFaces(int engine);

// Human and vehicle objects.
QJsonObject searchSnapedObjects(const SearchSpan& span, bool humans, bool vehicles);
QJsonObject getSnapedObjects(int total);
QJsonObject getSnapedObjectsById(const QList<qint64>& ids);

// Compare pictures (tag: FaceTag::kAddComparePic or kManualCompare).
QJsonObject addCompareFaces(const char* tag, const QList<QJsonObject>& pictures);

// Face groups and persons.
// simpleInfo 0: with each group's settings (the service's own query); 1:
// the groups alone.
QJsonObject getGroupConfig(int simpleInfo = 0);
QJsonObject searchAddedFaces(qint64 groupId);
// Every person of every group.
QJsonObject searchAllAddedFaces();
QJsonObject getAddedFaces(int total);
// tag: FaceTag::kSelectDevice for a page, kOneFace for one person.
// withImage 0: the records without their pictures.
QJsonObject getAddedFacesById(const char* tag, const QList<qint64>& ids, int withImage = 1);
QJsonObject addFaces(const QJsonObject& person);
QJsonObject modifyFaces(const QJsonObject& person);

// A person's extra pictures: each picture is a record with "Image1" and,
// when it has one, "Feature" and "FtVersion".
QJsonObject getExtraFaces(qint64 personId);
QJsonObject addExtraFaces(qint64 personId, const QList<QJsonObject>& pictures);
QJsonObject deleteExtraFaces(int selected, const QList<qint64>& extraIds);

// Compare picture records, from what the operator picked.
QJsonObject comparePicOfPerson(const QJsonObject& person);
QJsonObject comparePicOfSnapshot(const QJsonObject& snapshot);
QJsonObject comparePicOfFile(const QByteArray& encodedPicture);
QJsonObject quickComparePic(const QJsonObject& snapshot);

// Positions start to start + 29 of ids that exist (none below 0 or past
// the end).
QList<qint64> pageOf(const QList<qint64>& ids, qint64 start);

}  // namespace FaceRequests
