/*
 * Builds the JSON requests of the face channel and maps message types to their texts and back.
 * Each builder fills a "data" object from small helpers (id arrays, local times, the shared search
 * members) and passes it to envelope(), which adds the "MsgId" tag and the "msgType" looked up in
 * kTypes. The result stays a QJsonObject, so a caller can still change it, for instance swap the
 * tag, before text() turns it into bytes. The comparePic functions and pageOf() prepare arguments
 * for the builders and make no request themselves. Apart from the constant tables, nothing is kept
 * between calls.
 */
#include "face/protocol/FaceRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

// Indexed by the FaceMsg value, so the order here must be the order of the enum: "AI_addFaces"
// stands at index 12 because FaceMsg::AddFaces is 12. A new message needs its place in both lists
// and a higher kFaceMsgCount; a text out of step would send one request under another's name.
const char* const kTypes[kFaceMsgCount] = {
    "AI_searchSnapedFaces", "AI_getSnapedFaces",     "AI_getSnapedFacesById", "AI_stopSearchSnapedFaces",
    "AI_searchSnapedObjects", "AI_getSnapedObjects", "AI_getSnapedObjectsById", "AI_addCompareFaces",
    "AI_getGroupConfig",    "AI_searchAddedFaces",   "AI_getAddedFaces",      "AI_getAddedFacesById",
    "AI_addFaces",          "AI_modifyFaces",        "AI_getExtraFaces",      "AI_addExtraFaces",
    "AI_deleteExtraFaces"};

// Without an AM/PM marker in the form, "hh" is the 24-hour clock: half past three in the afternoon
// goes out as 15:30:00.
const QString kTimeForm = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Takes data by value because it adds "MsgId" to its own copy. Builders that pass no tag get
// "VMS"; a "MsgId" already in data would be replaced.
QJsonObject envelope(FaceMsg msg, QJsonObject data, const char* tag = FaceTag::kVms) {
  data.insert(QStringLiteral("MsgId"), QLatin1String(tag));
  return QJsonObject{{QStringLiteral("msgType"), QLatin1String(faceMsgType(msg))}, {QStringLiteral("data"), data}};
}

// Keeps order and duplicates as given; an empty list gives an empty array, not a missing member.
QJsonArray idArray(const QList<qint64>& ids) {
  QJsonArray out;
  for (qint64 id : ids) out.append(id);
  return out;
}

QJsonArray intArray(const QList<int>& values) {
  QJsonArray out;
  for (int v : values) out.append(v);
  return out;
}

QJsonArray objectArray(const QList<QJsonObject>& objects) {
  QJsonArray out;
  for (const QJsonObject& o : objects) out.append(o);
  return out;
}

// Converts to local time first, so a span given in UTC reaches the device in the client's zone. An
// invalid time gives an empty text.
QString localTime(const QDateTime& t) { return t.toLocalTime().toString(kTimeForm); }

// The members of a face search that the three kinds share.
QJsonObject faceSearch(const FaceRequests::SearchSpan& span, int engine) {
  // "Similarity" -1 and "count" 0 stand for a search without compare pictures; compareSearch()
  // overwrites both. Keys are case-sensitive: this "count" is lower case, unlike the "Count" of
  // the other requests.
  return {{QStringLiteral("StartTime"), localTime(span.start)},
          {QStringLiteral("EndTime"), localTime(span.end)},
          {QStringLiteral("Chn"), intArray(span.channels)},
          {QStringLiteral("Similarity"), -1},
          {QStringLiteral("WithRecord"), 1},
          {QStringLiteral("Engine"), engine},
          {QStringLiteral("count"), 0}};
}

// Asks for the background picture with engine 0, the one the face page's searches use, and leaves
// it out for the chooser's engine 1.
int backgroundFor(int engine) { return engine == 0 ? 1 : 0; }

// Copies the picture under a new key, and the feature with its version as a pair: without
// "Feature" neither is sent. Inserting a missing (undefined) value into a QJsonObject leaves the
// key out, so a record without the picture or without "FtVersion" yields no such member rather
// than a null.
void copyFeature(const QJsonObject& from, QJsonObject& to, const QString& pictureKey, const QString& pictureFrom) {
  to.insert(pictureKey, from.value(pictureFrom));
  if (from.contains(QStringLiteral("Feature"))) {
    to.insert(QStringLiteral("Feature"), from.value(QStringLiteral("Feature")));
    to.insert(QStringLiteral("FtVersion"), from.value(QStringLiteral("FtVersion")));
  }
}

}  // namespace

// Precondition: msg is one of the enumerators, since its value indexes the table without a range
// check.
const char* faceMsgType(FaceMsg msg) { return kTypes[static_cast<int>(msg)]; }

// The inverse of faceMsgType(): an exact, case-sensitive match. msg is written on a match alone,
// so after false it still holds what the caller put there.
bool faceMsgOf(const QString& type, FaceMsg& msg) {
  for (int i = 0; i < kFaceMsgCount; ++i) {
    if (type == QLatin1String(kTypes[i])) {
      msg = static_cast<FaceMsg>(i);
      return true;
    }
  }
  return false;
}

namespace FaceRequests {

QByteArray text(const QJsonObject& request) { return QJsonDocument(request).toJson(QJsonDocument::Indented); }

QJsonObject searchSnapedFaces(const SearchSpan& span, const QList<qint64>& groups) {
  // Engine 0 must be the engine of the later getSnapedFaces(), getSnapedFacesById() and
  // stopSearchSnapedFaces() calls for this search; they name it again themselves.
  QJsonObject data = faceSearch(span, 0);
  data.insert(QStringLiteral("AlarmGroup"), idArray(groups));
  return envelope(FaceMsg::SearchSnapedFaces, data);
}

QJsonObject compareSearch(const SearchSpan& span, const QList<qint64>& groups, int similarity,
                          const QList<QJsonObject>& comparePictures) {
  QJsonObject data = faceSearch(span, 0);
  data.insert(QStringLiteral("AlarmGroup"), idArray(groups));
  // insert() replaces a key that exists, so these lines must follow faceSearch(): with similarity
  // 80 and two pictures, -1 becomes 80 and "count" 0 becomes 2. "count" is taken from the list
  // that fills "FaceInfo", which keeps the two in agreement.
  data.insert(QStringLiteral("Similarity"), similarity);
  data.insert(QStringLiteral("count"), comparePictures.size());
  data.insert(QStringLiteral("FaceInfo"), objectArray(comparePictures));
  return envelope(FaceMsg::SearchSnapedFaces, data);
}

// Carries no "AlarmGroup" member at all, which differs from sending an empty list of groups.
QJsonObject chooserSearch(const SearchSpan& span) { return envelope(FaceMsg::SearchSnapedFaces, faceSearch(span, 1)); }

QJsonObject getSnapedFaces(int engine, int matchedFaces, int total) {
  // Asks for the whole result in one request, from index 0 with the total the search reported as
  // "Count". Paging happens afterwards, by ids.
  return envelope(FaceMsg::GetSnapedFaces, {{QStringLiteral("Engine"), engine},
                                            {QStringLiteral("MatchedFaces"), matchedFaces},
                                            {QStringLiteral("StartIndex"), 0},
                                            {QStringLiteral("Count"), total},
                                            {QStringLiteral("SimpleInfo"), 1},
                                            {QStringLiteral("WithFaceImage"), 1},
                                            {QStringLiteral("WithBodyImage"), 0},
                                            {QStringLiteral("WithBackgroud"), backgroundFor(engine)},
                                            {QStringLiteral("WithFeature"), 1}});
}

QJsonObject getSnapedFacesById(int engine, const QList<qint64>& ids) {
  return envelope(FaceMsg::GetSnapedFacesById, {{QStringLiteral("Engine"), engine},
                                                {QStringLiteral("UUIds"), idArray(ids)},
                                                {QStringLiteral("WithFaceImage"), 1},
                                                {QStringLiteral("WithBodyImage"), 0},
                                                {QStringLiteral("WithBackgroud"), backgroundFor(engine)},
                                                {QStringLiteral("WithFeature"), 1}});
}

QJsonObject stopSearchSnapedFaces(int engine) {
  // Here "Engine" is an array holding the one number, while the search and get requests carry it
  // as a plain number.
  return envelope(FaceMsg::StopSearchSnapedFaces, {{QStringLiteral("Engine"), QJsonArray{engine}}});
}

QJsonObject searchSnapedObjects(const SearchSpan& span, bool humans, bool vehicles) {
  // Type 1 is humans and 2 is vehicles: both give [1, 2], vehicles alone [2], and neither an empty
  // array.
  QJsonArray types;
  if (humans) types.append(1);
  if (vehicles) types.append(2);
  return envelope(FaceMsg::SearchSnapedObjects, {{QStringLiteral("StartTime"), localTime(span.start)},
                                                 {QStringLiteral("EndTime"), localTime(span.end)},
                                                 {QStringLiteral("Chn"), intArray(span.channels)},
                                                 {QStringLiteral("Type"), types},
                                                 {QStringLiteral("Engine"), 0}});
}

QJsonObject getSnapedObjects(int total) {
  return envelope(FaceMsg::GetSnapedObjects, {{QStringLiteral("Engine"), 0},
                                              {QStringLiteral("StartIndex"), 0},
                                              {QStringLiteral("Count"), total},
                                              {QStringLiteral("SimpleInfo"), 1},
                                              {QStringLiteral("WithFaceImage"), 1},
                                              {QStringLiteral("WithBackgroud"), 1}});
}

QJsonObject getSnapedObjectsById(const QList<qint64>& ids) {
  // The picture member is "WithObjectImage" here but "WithFaceImage" in getSnapedObjects(); the
  // two requests are not interchangeable.
  return envelope(FaceMsg::GetSnapedObjectsById, {{QStringLiteral("UUIds"), idArray(ids)},
                                                  {QStringLiteral("Engine"), 0},
                                                  {QStringLiteral("WithObjectImage"), 1},
                                                  {QStringLiteral("WithBackgroud"), 1}});
}

QJsonObject addCompareFaces(const char* tag, const QList<QJsonObject>& pictures) {
  // "Count" follows the list's size. The tag comes from the caller because the same message serves
  // two uses whose replies are told apart by it.
  return envelope(FaceMsg::AddCompareFaces,
                  {{QStringLiteral("Count"), pictures.size()},
                   {QStringLiteral("WithImage"), 1},
                   {QStringLiteral("WithFeature"), 1},
                   {QStringLiteral("FaceInfo"), objectArray(pictures)}},
                  tag);
}

QJsonObject getGroupConfig(int simpleInfo) {
  return envelope(FaceMsg::GetGroupConfig, {{QStringLiteral("TypeFlags"), 1},
                                            {QStringLiteral("DefaultVal"), 0},
                                            {QStringLiteral("WithInternal"), 0},
                                            {QStringLiteral("SimpleInfo"), simpleInfo}});
}

QJsonObject searchAddedFaces(qint64 groupId) {
  return envelope(FaceMsg::SearchAddedFaces,
                  {{QStringLiteral("FaceInfo"), QJsonArray{QJsonObject{{QStringLiteral("GrpId"), groupId}}}}});
}

QJsonObject searchAllAddedFaces() {
  // One empty object, not an empty array: it is the record of searchAddedFaces() with its "GrpId"
  // left out, so no group narrows the search.
  return envelope(FaceMsg::SearchAddedFaces, {{QStringLiteral("FaceInfo"), QJsonArray{QJsonObject()}}});
}

QJsonObject getAddedFaces(int total) {
  // "SimpleInfo" is 1 for this list of everyone, and 0 in getAddedFacesById(), which reads the
  // full records of a few ids.
  return envelope(FaceMsg::GetAddedFaces, {{QStringLiteral("StartIndex"), 0},
                                           {QStringLiteral("Count"), total},
                                           {QStringLiteral("SimpleInfo"), 1}});
}

QJsonObject getAddedFacesById(const char* tag, const QList<qint64>& ids, int withImage) {
  return envelope(FaceMsg::GetAddedFacesById,
                  {{QStringLiteral("FacesId"), idArray(ids)},
                   {QStringLiteral("SimpleInfo"), 0},
                   {QStringLiteral("WithImage"), withImage},
                   {QStringLiteral("WithFeature"), 1}},
                  tag);
}

QJsonObject addFaces(const QJsonObject& person) {
  // The device takes a list of persons; this client sends one at a time, so the record is wrapped
  // in an array of one.
  return envelope(FaceMsg::AddFaces, {{QStringLiteral("FaceInfo"), QJsonArray{person}}});
}

QJsonObject modifyFaces(const QJsonObject& person) {
  return envelope(FaceMsg::ModifyFaces, {{QStringLiteral("FaceInfo"), QJsonArray{person}}});
}

QJsonObject getExtraFaces(qint64 personId) {
  return envelope(FaceMsg::GetExtraFaces, {{QStringLiteral("FaceId"), personId},
                                           {QStringLiteral("WithImage"), 1},
                                           {QStringLiteral("WithFeature"), 0}});
}

QJsonObject addExtraFaces(qint64 personId, const QList<QJsonObject>& pictures) {
  QJsonArray extra;
  for (const QJsonObject& picture : pictures) {
    // "Id" is -1 because the picture has no id yet; "FaceId" ties it to the person. The client's
    // "Image1" is called "Image" in this message. Order matters: the reply gives results and new
    // ids by position in this array.
    QJsonObject record{{QStringLiteral("Id"), -1}, {QStringLiteral("FaceId"), personId}};
    copyFeature(picture, record, QStringLiteral("Image"), QStringLiteral("Image1"));
    extra.append(record);
  }
  QJsonObject request = envelope(FaceMsg::AddExtraFaces, {{QStringLiteral("ExtFaceInfo"), extra}});
  request.insert(QStringLiteral("Count"), pictures.size());  // beside "msgType", as devices expect it
  return request;
}

// "Count" is taken as given, so the caller must pass the number of ids; FaceExtraPictures passes
// ids.size().
QJsonObject deleteExtraFaces(int selected, const QList<qint64>& extraIds) {
  QJsonArray extra;
  for (qint64 id : extraIds) extra.append(QJsonObject{{QStringLiteral("Id"), id}});
  return envelope(FaceMsg::DeleteExtraFaces, {{QStringLiteral("Count"), selected}, {QStringLiteral("ExtFaceInfo"), extra}});
}

QJsonObject comparePicOfPerson(const QJsonObject& person) {
  // A member the person lacks is undefined here and drops out of the object, whereas the snapshot
  // versions below send null.
  return {{QStringLiteral("Id"), person.value(QStringLiteral("Id"))},
          {QStringLiteral("GrpId"), person.value(QStringLiteral("GrpId"))},
          {QStringLiteral("Image1"), person.value(QStringLiteral("Image1"))},
          {QStringLiteral("Feature"), person.value(QStringLiteral("Feature"))}};
}

// A member the snapshot lacks goes out as null: the device reads both
// members of every compare picture.
static QJsonValue memberOrNull(const QJsonObject& record, const char* key) {
  // value() gives Undefined for a missing key, and an object built from Undefined would lose the
  // member; an explicit Null keeps it.
  const QJsonValue value = record.value(QLatin1String(key));
  return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

QJsonObject comparePicOfSnapshot(const QJsonObject& snapshot) {
  // A snapshot is no stored person, so it has no id of its own and goes out with -1. Its picture
  // is read from "FaceImage" and sent as "Image1".
  return {{QStringLiteral("Id"), -1},
          {QStringLiteral("GrpId"), 1},
          {QStringLiteral("Image1"), memberOrNull(snapshot, "FaceImage")},
          {QStringLiteral("Feature"), memberOrNull(snapshot, "Feature")}};
}

QJsonObject comparePicOfFile(const QByteArray& encodedPicture) {
  // Takes the bytes of an encoded picture file, not raw pixels. No "Feature" is sent, as a file
  // brings none.
  return {{QStringLiteral("Id"), -1},
          {QStringLiteral("GrpId"), 1},
          {QStringLiteral("Image1"), QString::fromLatin1(encodedPicture.toBase64())}};
}

QJsonObject quickComparePic(const QJsonObject& snapshot) {
  return {{QStringLiteral("Id"), 0},
          {QStringLiteral("Image1"), memberOrNull(snapshot, "FaceImage")},
          {QStringLiteral("Feature"), memberOrNull(snapshot, "Feature")}};
}

QList<qint64> pageOf(const QList<qint64>& ids, qint64 start) {
  // The end is counted from start itself, not from the clamped first: start -5 gives positions 0
  // to 24, not 0 to 29. With 70 ids, start 60 gives the ten positions 60 to 69, and start 90 gives
  // an empty page since first is past end.
  const qint64 first = std::max<qint64>(start, 0);
  const qint64 end = std::min<qint64>(start + kPageSize, ids.size());
  QList<qint64> page;
  for (qint64 i = first; i < end; ++i) page.append(ids.at(int(i)));
  return page;
}

}  // namespace FaceRequests
