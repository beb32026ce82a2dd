// Every face request the client builds, against the protocol's table: its
// message type, its tag, and every member of its "data" (nothing more,
// nothing less), read back from the text that goes to the device.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "face/protocol/FaceRequests.h"

namespace {

using namespace FaceRequests;

// One expected request: what a builder returned, beside the type, the tag and the data members it
// must have. The request is compared only after a trip through its text, so a row describes what
// is sent and not how the object was built.
struct RequestRow {
  const char* name;
  QJsonObject request;
  const char* type;
  // Expected value of "MsgId" inside "data". It is held apart because the same type can go out
  // under different tags, as the two AI_addCompareFaces rows show.
  const char* tag;
  QJsonObject data;  // besides "MsgId"
};

// Both times are local, so the clock text expected in searchData is the time written here,
// whatever zone the test runs in.
const QDateTime kStart(QDate(2024, 5, 1), QTime(8, 0, 0), Qt::LocalTime);
const QDateTime kEnd(QDate(2024, 5, 1), QTime(23, 59, 59), Qt::LocalTime);
const SearchSpan kSpan{kStart, kEnd, {0, 2}};
// Holds more members than some builders pass on: a compare picture leaves out "Name" and
// "FtVersion", while an extra picture keeps "FtVersion" and sends "Image1" as "Image".
const QJsonObject kPerson{{"Id", 7}, {"GrpId", 2}, {"Name", "Ann"}, {"Image1", "UElD"}, {"Feature", "RkVB"},
                          {"FtVersion", 3}};
// A snapshot names its members differently from a person: it has "UUId" and "FaceImage" where a
// person has "Id" and "Image1", so the compare builders have to rename the picture.
const QJsonObject kSnap{{"UUId", 41}, {"FaceImage", "U05B"}, {"Feature", "RlQ="}};

// The "data" of a search over kSpan without any filter: "Similarity" -1, "count" 0, and neither
// "AlarmGroup" nor "FaceInfo". The chooser row uses it unchanged; the other face searches lay
// their own members over it using with().
QJsonObject searchData(int engine) {
  return {{"StartTime", "2024-05-01 08:00:00"},
          {"EndTime", "2024-05-01 23:59:59"},
          {"Chn", QJsonArray{0, 2}},
          {"Similarity", -1},
          {"WithRecord", 1},
          {"Engine", engine},
          {"count", 0}};
}

// Works on its own copy of the base. Inserting an existing key replaces its value, so
// {"Similarity", 80} overrides the -1 of searchData, while a new key such as "AlarmGroup" is
// added.
QJsonObject with(QJsonObject o, const QJsonObject& more) {
  for (auto it = more.begin(); it != more.end(); ++it) o.insert(it.key(), it.value());
  return o;
}

// A message type may have several rows, one for each variation of its arguments or tag. "Count"
// does not always follow the list: deleteExtraFaces(3, {11, 12}) must send 3 with two ids, so the
// number comes from the argument.
std::vector<RequestRow> rows() {
  // These come from the builders themselves, so the rows check only where the pictures are placed;
  // their members are checked in ComparePicturesFollowTheirSource.
  const QJsonObject compare1 = comparePicOfPerson(kPerson);
  const QJsonObject compare2 = comparePicOfSnapshot(kSnap);
  return {
      {"snapshot search", searchSnapedFaces(kSpan, {1, 3}), "AI_searchSnapedFaces", "VMS",
       with(searchData(0), {{"AlarmGroup", QJsonArray{1, 3}}})},
      {"comparison search", compareSearch(kSpan, {1}, 80, {compare1, compare2}), "AI_searchSnapedFaces", "VMS",
       with(searchData(0), {{"AlarmGroup", QJsonArray{1}},
                            {"Similarity", 80},
                            {"count", 2},
                            {"FaceInfo", QJsonArray{compare1, compare2}}})},
      {"chooser search", chooserSearch(kSpan), "AI_searchSnapedFaces", "VMS", searchData(1)},
      {"all snapped faces, engine 0", getSnapedFaces(0, 1, 57), "AI_getSnapedFaces", "VMS",
       {{"Engine", 0}, {"MatchedFaces", 1}, {"StartIndex", 0}, {"Count", 57}, {"SimpleInfo", 1},
        {"WithFaceImage", 1}, {"WithBodyImage", 0}, {"WithBackgroud", 1}, {"WithFeature", 1}}},
      {"all snapped faces, engine 1", getSnapedFaces(1, 0, 3), "AI_getSnapedFaces", "VMS",
       {{"Engine", 1}, {"MatchedFaces", 0}, {"StartIndex", 0}, {"Count", 3}, {"SimpleInfo", 1},
        {"WithFaceImage", 1}, {"WithBodyImage", 0}, {"WithBackgroud", 0}, {"WithFeature", 1}}},
      {"snapped faces by id", getSnapedFacesById(0, {5, 6}), "AI_getSnapedFacesById", "VMS",
       {{"Engine", 0}, {"UUIds", QJsonArray{5, 6}}, {"WithFaceImage", 1}, {"WithBodyImage", 0},
        {"WithBackgroud", 1}, {"WithFeature", 1}}},
      {"stop search, chooser", stopSearchSnapedFaces(1), "AI_stopSearchSnapedFaces", "VMS",
       {{"Engine", QJsonArray{1}}}},
      {"object search, both", searchSnapedObjects(kSpan, true, true), "AI_searchSnapedObjects", "VMS",
       {{"StartTime", "2024-05-01 08:00:00"}, {"EndTime", "2024-05-01 23:59:59"}, {"Chn", QJsonArray{0, 2}},
        {"Type", QJsonArray{1, 2}}, {"Engine", 0}}},
      {"object search, vehicles", searchSnapedObjects(kSpan, false, true), "AI_searchSnapedObjects", "VMS",
       {{"StartTime", "2024-05-01 08:00:00"}, {"EndTime", "2024-05-01 23:59:59"}, {"Chn", QJsonArray{0, 2}},
        {"Type", QJsonArray{2}}, {"Engine", 0}}},
      {"all objects", getSnapedObjects(12), "AI_getSnapedObjects", "VMS",
       {{"Engine", 0}, {"StartIndex", 0}, {"Count", 12}, {"SimpleInfo", 1}, {"WithFaceImage", 1},
        {"WithBackgroud", 1}}},
      {"objects by id", getSnapedObjectsById({9}), "AI_getSnapedObjectsById", "VMS",
       {{"UUIds", QJsonArray{9}}, {"Engine", 0}, {"WithObjectImage", 1}, {"WithBackgroud", 1}}},
      {"compare pictures, list", addCompareFaces(FaceTag::kAddComparePic, {compare1}), "AI_addCompareFaces",
       "Add_ComparePic_VMS",
       {{"Count", 1}, {"WithImage", 1}, {"WithFeature", 1}, {"FaceInfo", QJsonArray{compare1}}}},
      {"compare pictures, manual", addCompareFaces(FaceTag::kManualCompare, {compare1, compare2}),
       "AI_addCompareFaces", "Manual_Compare_VMS",
       {{"Count", 2}, {"WithImage", 1}, {"WithFeature", 1}, {"FaceInfo", QJsonArray{compare1, compare2}}}},
      {"groups", getGroupConfig(), "AI_getGroupConfig", "VMS",
       {{"TypeFlags", 1}, {"DefaultVal", 0}, {"WithInternal", 0}, {"SimpleInfo", 0}}},
      {"person search", searchAddedFaces(4), "AI_searchAddedFaces", "VMS",
       {{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 4}}}}}},
      {"all persons", getAddedFaces(31), "AI_getAddedFaces", "VMS",
       {{"StartIndex", 0}, {"Count", 31}, {"SimpleInfo", 1}}},
      {"persons, a page", getAddedFacesById(FaceTag::kSelectDevice, {1, 2}), "AI_getAddedFacesById", "selDev_VMS",
       {{"FacesId", QJsonArray{1, 2}}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 1}}},
      {"one person", getAddedFacesById(FaceTag::kOneFace, {7}), "AI_getAddedFacesById", "getOneFace_VMS",
       {{"FacesId", QJsonArray{7}}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 1}}},
      {"add person", addFaces(kPerson), "AI_addFaces", "VMS", {{"FaceInfo", QJsonArray{kPerson}}}},
      {"modify person", modifyFaces(kPerson), "AI_modifyFaces", "VMS", {{"FaceInfo", QJsonArray{kPerson}}}},
      {"extra pictures", getExtraFaces(7), "AI_getExtraFaces", "VMS",
       {{"FaceId", 7}, {"WithImage", 1}, {"WithFeature", 0}}},
      {"add extra pictures", addExtraFaces(7, {kPerson, QJsonObject{{"Image1", "QUJD"}}}), "AI_addExtraFaces", "VMS",
       {{"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", -1}, {"FaceId", 7}, {"Image", "UElD"}, {"Feature", "RkVB"},
                                               {"FtVersion", 3}},
                                   QJsonObject{{"Id", -1}, {"FaceId", 7}, {"Image", "QUJD"}}}}}},
      {"delete extra pictures", deleteExtraFaces(3, {11, 12}), "AI_deleteExtraFaces", "VMS",
       {{"Count", 3}, {"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", 11}}, QJsonObject{{"Id", 12}}}}}},
  };
}

TEST(FaceRequests, EveryRequestCarriesExactlyTheMembersOfItsRow) {
  QSet<QString> types;
  for (const RequestRow& row : rows()) {
    SCOPED_TRACE(row.name);
    const QJsonObject sent = QJsonDocument::fromJson(text(row.request)).object();
    EXPECT_EQ(sent.value("msgType").toString(), QLatin1String(row.type));
    QJsonObject data = sent.value("data").toObject();
    // take() removes the tag, so what remains can be compared with the row as a whole. A missing
    // "MsgId" reads as an empty string and fails here.
    EXPECT_EQ(data.take("MsgId").toString(), QLatin1String(row.tag));
    // Object equality fails on an extra, a missing or a differing member alike.
    EXPECT_EQ(data, row.data) << QJsonDocument(data).toJson().constData();
    // Only AI_addExtraFaces carries "Count" beside "msgType".
    const int topLevel = sent.size();
    if (QLatin1String(row.type) == QLatin1String("AI_addExtraFaces")) {
      EXPECT_EQ(topLevel, 3);
      // The outer "Count" is the number of pictures, two in that row.
      EXPECT_EQ(sent.value("Count").toInt(), 2);
    } else {
      // The two are "msgType" and "data".
      EXPECT_EQ(topLevel, 2);
    }
    // A set, so repeated types count once: the 23 rows give 17 types.
    types.insert(row.type);
  }
  EXPECT_EQ(types.size(), kFaceMsgCount) << "every face message has a request row";
}

TEST(FaceRequests, TypeNamesReadBackAndOthersAreRefused) {
  for (int i = 0; i < kFaceMsgCount; ++i) {
    FaceMsg msg;
    // Stops the test on a refusal, since msg would otherwise be read without a value. The loop
    // also relies on the enum values running from 0 without gaps.
    ASSERT_TRUE(faceMsgOf(QLatin1String(faceMsgType(FaceMsg(i))), msg));
    EXPECT_EQ(int(msg), i);
  }
  FaceMsg msg;
  // Matching is exact: wrong case, a trailing blank and an empty name are refused, as are names of
  // messages outside the face set.
  for (const char* other : {"", "ai_addFaces", "AI_addFaces ", "getFtpUpgradeInfo", "PIC_getPicture"})
    EXPECT_FALSE(faceMsgOf(QLatin1String(other), msg)) << other;
}

TEST(FaceRequests, ComparePicturesFollowTheirSource) {
  // Only a person keeps its own "Id" and "GrpId"; snapshots and files get the fixed -1 and 1, and
  // the quick form has "Id" 0 and no "GrpId".
  EXPECT_EQ(comparePicOfPerson(kPerson),
            (QJsonObject{{"Id", 7}, {"GrpId", 2}, {"Image1", "UElD"}, {"Feature", "RkVB"}}));
  EXPECT_EQ(comparePicOfSnapshot(kSnap), (QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", "U05B"}, {"Feature", "RlQ="}}));
  // A file arrives as raw bytes and is sent as base64, without a "Feature" member.
  EXPECT_EQ(comparePicOfFile("PNG!"), (QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", "UE5HIQ=="}}));
  EXPECT_EQ(quickComparePic(kSnap), (QJsonObject{{"Id", 0}, {"Image1", "U05B"}, {"Feature", "RlQ="}}));
  // What a snapshot lacks goes out as null.
  const QJsonObject bare{{"UUId", 5}};
  // A null member and an absent one are unequal, so this fails if the builder leaves the key out.
  EXPECT_EQ(comparePicOfSnapshot(bare), (QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", QJsonValue()}, {"Feature", QJsonValue()}}));
  EXPECT_EQ(quickComparePic(bare), (QJsonObject{{"Id", 0}, {"Image1", QJsonValue()}, {"Feature", QJsonValue()}}));
}

// The page slice: positions start to start + 29 that exist.
TEST(FaceRequests, PageSliceEdges) {
  QList<qint64> ids;
  // Ids start at 1000 so that an id can't be mistaken for its position.
  for (int i = 0; i < 65; ++i) ids.append(1000 + i);
  struct Row {
    int start;
    int first;  // -1: empty
    int size;
  };
  // Positions before the list count towards the 30: start -1 covers -1 to 28, of which 29 exist,
  // and -29 reaches only position 0. From 60, just 60 to 64 remain. With INT_MAX, start + 29 does
  // not fit an int, yet the page must come back empty.
  const Row table[] = {{0, 0, 30}, {30, 30, 30}, {60, 60, 5}, {64, 64, 1}, {65, -1, 0}, {90, -1, 0},
                       {-1, 0, 29}, {-29, 0, 1}, {-30, -1, 0}, {-31, -1, 0}, {INT_MIN, -1, 0}, {INT_MAX, -1, 0}};
  for (const Row& r : table) {
    SCOPED_TRACE(r.start);
    const QList<qint64> page = pageOf(ids, r.start);
    // Stops here on a wrong size, because first() and last() must not be called on an empty list.
    ASSERT_EQ(page.size(), r.size);
    if (r.size > 0) {
      EXPECT_EQ(page.first(), ids.at(r.first));
      EXPECT_EQ(page.last(), ids.at(r.first + r.size - 1));
    }
  }
  EXPECT_TRUE(pageOf({}, 0).isEmpty());
}

}  // namespace
