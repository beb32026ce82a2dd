// The face service's reply dispatch: each reply type with the signals it
// emits, the follow-up it sends (and to which device), the lists it fills;
// the paging edges, hostile counts, the compare list, and two devices whose
// replies cross.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QMetaMethod>
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "face/FaceTestSupport.h"
#include "support/TempDir.h"

namespace {

using facetest::idsOf;
using facetest::makeDevice;
using facetest::RecordingFaceService;
using facetest::replyText;

// Every signal the service emitted, by name, with its first int argument
// when it has one.
class SignalLog {
 public:
  // RecordingFaceService has no Q_OBJECT, so metaObject() is that of FaceOperateObj and
  // methodOffset() is where the service's own signals can start; inherited ones such as
  // destroyed() stay out. With a Q_OBJECT in the subclass the offset would lie past the service's
  // signals and the log would stay empty.
  explicit SignalLog(QObject* obj) {
    // QSignalSpy can record an argument only when its type is registered under the name in the
    // signature, so this has to come before the spies are made.
    qRegisterMetaType<QJsonObject*>("QJsonObject*");
    const QMetaObject* meta = obj->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod m = meta->method(i);
      if (m.methodType() != QMetaMethod::Signal) continue;
      // The "2" is the prefix that the SIGNAL() macro puts before a signature; the string
      // constructor of QSignalSpy expects it.
      m_spies.emplace_back(m.name(), std::make_unique<QSignalSpy>(obj, ("2" + m.methodSignature()).constData()));
    }
  }
  // Groups the emissions by signal, in meta-object order and not in order of time; a signal
  // emitted twice is listed twice. An int first argument gives "updatePageCountReq(45)", anything
  // else just the name.
  QStringList emitted() const {
    QStringList out;
    for (const auto& s : m_spies)
      for (const QList<QVariant>& args : *s.second)
        out << (args.isEmpty() || args.first().type() != QVariant::Int
                    ? QString::fromLatin1(s.first)
                    : QStringLiteral("%1(%2)").arg(QString::fromLatin1(s.first)).arg(args.first().toInt()));
    return out;
  }

 private:
  // A QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds pointers to
  // be able to grow.
  std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};

// Records with consecutive ids and nothing else: uuids(100, 35) holds UUId 100 to 134. Persons and
// extra pictures are keyed by "Id" instead.
QJsonArray uuids(int from, int count, const char* key = "UUId") {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(QJsonObject{{key, from + i}});
  return out;
}

// Members are destroyed in reverse order: the devices, then the service, then the store whose raw
// pointer it was given, and last the folder. Keep the store declared before the service.
struct Fixture {
  qvtest::TempDir dir;
  std::unique_ptr<DiskThreadWrap> store = std::make_unique<DiskThreadWrap>();
  std::unique_ptr<RecordingFaceService> face;
  std::unique_ptr<DeviceIteminfo> dev1 = makeDevice(1, "first");
  std::unique_ptr<DeviceIteminfo> dev2 = makeDevice(2, "second");
  Fixture() {
    // Both settings are static and shared by all services in the process, so they are set before
    // the service is built.
    FaceOperateObj::s_EngineType = 0;
    FaceOperateObj::s_SearchType = 0;
    face = std::make_unique<RecordingFaceService>(nullptr, store.get(), QString::fromStdString(dir.file("cache")));
    // Keeps the ticks of the live alarm feed out of these tests.
    face->PauseFaceTimer();
  }
  // A row may have set the engine to 1, and the static value would outlive this fixture.
  ~Fixture() { FaceOperateObj::s_EngineType = 0; }
  void reply(const char* type, const QJsonObject& data, DeviceIteminfo* from = nullptr) {
    const QByteArray text = replyText(type, data);
    // The length includes the terminating zero of the QByteArray, while other tests here pass
    // size() alone; the parser has to take both. A null sender means dev1, so a reply without a
    // device needs a direct call to ParseJsonData().
    face->ParseJsonData(text.constData(), text.size() + 1, from ? from : dev1.get());
  }
};

// One reply and what it must cause. "before" prepares the service before the signals are logged,
// so nothing it triggers counts against signalsEmitted, which is written in the format of
// SignalLog::emitted(). "check" receives the follow-up request, or null when followUp is "".
struct DispatchRow {
  const char* name;
  int engine;
  std::function<void(Fixture&)> before;
  const char* type;
  QJsonObject data;
  QStringList signalsEmitted;
  const char* followUp;  // "" for none
  std::function<void(Fixture&, const facetest::SentRequest*)> check;
};

// The rows cover a search step by step: the search reply brings a Count and makes the service ask
// for the id list, the id list makes it ask for the first 30 full records, and the records fill
// the page and emit a signal. A row starts in the middle of that chain by filling the lists in
// "before".
std::vector<DispatchRow> dispatchRows() {
  const auto none = [](Fixture&) {};
  return {
      {"snapshot search, engine 0", 0, none, "AI_searchSnapedFaces", {{"MsgId", "VMS"}, {"Count", 45}},
       {"updatePageCountReq(45)"}, "AI_getSnapedFaces",
       [](Fixture&, const facetest::SentRequest* r) {
         // The Count of the reply is handed on unchanged as the number of matches to fetch.
         EXPECT_EQ(r->data().value("Count").toInt(), 45);
         EXPECT_EQ(r->data().value("Engine").toInt(), 0);
       }},
      {"snapshot search, engine 1", 1, none, "AI_searchSnapedFaces", {{"MsgId", "VMS"}, {"Count", 3}},
       {"updatePageCountReqEx(3)"}, "AI_getSnapedFaces",
       [](Fixture&, const facetest::SentRequest* r) { EXPECT_EQ(r->data().value("WithBackgroud").toInt(), 0); }},
      {"search without Count", 0, none, "AI_searchSnapedFaces", {{"MsgId", "VMS"}}, {"updatePageCountReq(0)"},
       "AI_getSnapedFaces",
       [](Fixture&, const facetest::SentRequest* r) { EXPECT_EQ(r->data().value("Count").toInt(), 0); }},
      {"match list, engine 0", 0, none, "AI_getSnapedFaces", {{"SnapedFaceInfo", uuids(100, 35)}}, {},
       "AI_getSnapedFacesById",
       [](Fixture& f, const facetest::SentRequest* r) {
         // The whole list of 35 is kept, but only the first 30 are requested, starting at 100; the
         // other five wait for a later page.
         EXPECT_EQ(f.face->m_allFaceList.size(), 35);
         EXPECT_EQ(idsOf(r->data().value("UUIds")).size(), 30);
         EXPECT_EQ(idsOf(r->data().value("UUIds")).first(), 100);
       }},
      {"match list, engine 1", 1, none, "AI_getSnapedFaces", {{"SnapedFaceInfo", uuids(7, 2)}}, {},
       "AI_getSnapedFacesById",
       [](Fixture& f, const facetest::SentRequest* r) {
         // Engine 1 keeps bare ids in a list of its own and leaves the match list of engine 0
         // alone.
         EXPECT_EQ(f.face->m_faceUUIdList, (QList<qint64>{7, 8}));
         EXPECT_TRUE(f.face->m_allFaceList.isEmpty());
         EXPECT_EQ(r->data().value("Engine").toInt(), 1);
       }},
      {"page of faces, engine 0", 0,
       [](Fixture& f) {
         // UUId 5 stands at positions 0 and 2, and only the first of them carries a similarity and
         // a matched person. UUId 6 gets no record in the reply, whose Count of 99 exceeds the
         // single record sent.
         f.face->m_allFaceList = {QJsonObject{{"UUId", 5}, {"Similarity", 91.5}, {"MatchedId", 3}},
                                  QJsonObject{{"UUId", 6}}, QJsonObject{{"UUId", 5}}};
       },
       "AI_getSnapedFacesById",
       {{"Count", 99}, {"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 5}, {"FaceImage", "QQ=="}}}}},
       {"updatePicForPageReq"}, "",
       [](Fixture& f, const facetest::SentRequest*) {
         // Both entries of UUId 5 take the full record: the page holds it
         // twice, with the match list's similarity and matched person.
         ASSERT_EQ(f.face->m_pageFaceList.size(), 2);
         // The second entry for UUId 5 had no Similarity of its own, yet its copy on the page must
         // show 91.5 as well.
         for (const QJsonObject& shown : f.face->m_pageFaceList) {
           EXPECT_EQ(shown.value("Similarity").toDouble(), 91.5);
           EXPECT_EQ(shown.value("MatchedId").toInt(), 3);
           EXPECT_EQ(shown.value("FaceImage").toString(), "QQ==");
         }
         // The record is merged into the match list too, not just into the page; UUId 6, which the
         // reply left out, stays without a picture.
         EXPECT_EQ(f.face->m_allFaceList.at(0).value("FaceImage").toString(), "QQ==");
         EXPECT_FALSE(f.face->m_allFaceList.at(1).contains("FaceImage"));
       }},
      {"page of faces, engine 1", 1, [](Fixture& f) { f.face->m_faceUUIdList = {5, 6, 5}; },
       "AI_getSnapedFacesById", {{"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 5}}, QJsonObject{{"UUId", 9}}}}},
       {"updatePicForPageReqEx"}, "",
       [](Fixture& f, const facetest::SentRequest*) { EXPECT_EQ(f.face->m_pageFaceListEx.size(), 2); }},
      {"compare pictures, list", 0, none, "AI_addCompareFaces",
       {{"MsgId", "Add_ComparePic_VMS"},
        {"Result", QJsonArray{0, 5, 0}},
        {"FaceInfo", QJsonArray{QJsonObject{{"Id", 1}}, QJsonObject{{"Id", 2}}, QJsonObject{{"Id", 3}}}}},
       {"addComparePicFinish(1)"}, "",
       [](Fixture& f, const facetest::SentRequest*) {
         // Result and FaceInfo are paired by position: 0 accepts a picture and the 5 refuses the
         // second one, so Id 2 is missing here.
         EXPECT_EQ(f.face->m_comparePicList,
                   (QList<QJsonObject>{QJsonObject{{"Id", 1}}, QJsonObject{{"Id", 3}}}));
       }},
      {"compare pictures, manual, Result longer than FaceInfo", 0, none, "AI_addCompareFaces",
       {{"MsgId", "Manual_Compare_VMS"}, {"Result", QJsonArray{0, 0}}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 4}}}}},
       {"addComparePicFinishEx"}, "",
       [](Fixture& f, const facetest::SentRequest*) {
         // No empty picture for the accepted position without one.
         EXPECT_EQ(f.face->m_comparePicList, (QList<QJsonObject>{QJsonObject{{"Id", 4}}}));
       }},
      {"compare pictures, other tag", 0, none, "AI_addCompareFaces",
       {{"MsgId", "xVMS"}, {"Result", QJsonArray{0}}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 4}}}}}, {}, "",
       [](Fixture& f, const facetest::SentRequest*) { EXPECT_EQ(f.face->m_comparePicList.size(), 1); }},
      {"groups", 0, [](Fixture& f) { f.dev1->m_faceGroupsLoaded = false; }, "AI_getGroupConfig",
       {{"Count", 500},
        {"Group", QJsonArray{QJsonObject{{"Id", 2}, {"Name", "staff"}}, QJsonObject{{"Id", 1}, {"Name", "vip"}},
                             QJsonObject{{"Id", 2}, {"Name", "staff2"}}}}},
       {"updateAlarmGrpReq"}, "",
       [](Fixture& f, const facetest::SentRequest*) {
         EXPECT_TRUE(f.dev1->m_faceGroupsLoaded);
         // Groups are keyed by Id, so three entries make two groups and the later entry for Id 2
         // replaces "staff" with "staff2". The Count of 500 adds nothing.
         EXPECT_EQ(f.dev1->m_faceGroups.keys(), (QList<qint64>{1, 2}));
         EXPECT_EQ(f.dev1->m_faceGroups.value(2).value("Name").toString(), "staff2");
       }},
      {"person search", 0, none, "AI_searchAddedFaces", {{"Count", 0}}, {"updatePageCountReqEx(0)"},
       "AI_getAddedFaces",
       [](Fixture&, const facetest::SentRequest* r) { EXPECT_EQ(r->data().value("Count").toInt(), 0); }},
      {"person ids, same name twice", 0, none, "AI_getAddedFaces",
       {{"Count", 3},
        {"FaceInfo", QJsonArray{QJsonObject{{"Id", 10}, {"Name", "Bo"}}, QJsonObject{{"Id", 11}, {"Name", "Bo"}},
                                QJsonObject{{"Id", 12}, {"Name", "Cy"}}}}},
       {}, "AI_getAddedFacesById",
       [](Fixture& f, const facetest::SentRequest* r) {
         // The id list keeps both persons named Bo, but the name map has room for one id per name
         // and the later one, 11, wins.
         EXPECT_EQ(f.face->m_addedFaceIdList, (QList<qint64>{10, 11, 12}));
         EXPECT_EQ(f.dev1->m_faceNameIdMap.value("Bo"), 11);
         // The tag matters for the next step: a persons reply with selDev_VMS emits
         // sendCompareByNameReq, one with getOneFace_VMS emits sendGetFaceByIdReq, and one with
         // plain VMS emits nothing.
         EXPECT_EQ(r->data().value("MsgId").toString(), "selDev_VMS");
         EXPECT_EQ(idsOf(r->data().value("FacesId")), (QList<qint64>{10, 11, 12}));
       }},
      {"person ids, none", 0, none, "AI_getAddedFaces", {{"Count", 0}}, {}, "AI_getAddedFacesById",
       [](Fixture&, const facetest::SentRequest* r) { EXPECT_TRUE(r->data().value("FacesId").toArray().isEmpty()); }},
      {"persons, a page", 0, none, "AI_getAddedFacesById",
       {{"MsgId", "selDev_VMS"}, {"Count", 2}, {"FaceInfo", uuids(1, 3, "Id")}}, {"sendCompareByNameReq"}, "",
       [](Fixture& f, const facetest::SentRequest*) { EXPECT_EQ(f.face->m_pageAddedFaceList.size(), 2); }},
      {"one person", 0, none, "AI_getAddedFacesById",
       {{"MsgId", "getOneFace_VMS"}, {"Count", 1}, {"FaceInfo", uuids(1, 1, "Id")}}, {"sendGetFaceByIdReq"}, "",
       [](Fixture& f, const facetest::SentRequest*) { EXPECT_EQ(f.face->m_pageAddedFaceList.size(), 1); }},
      {"persons, other tag", 0, none, "AI_getAddedFacesById", {{"MsgId", "VMS"}, {"Count", 1}, {"FaceInfo", uuids(1, 1, "Id")}},
       {}, "", [](Fixture& f, const facetest::SentRequest*) { EXPECT_EQ(f.face->m_pageAddedFaceList.size(), 1); }},
      {"object search", 0, none, "AI_searchSnapedObjects", {{"Count", 31}}, {"updatePageCountReq(31)"},
       "AI_getSnapedObjects",
       [](Fixture&, const facetest::SentRequest* r) { EXPECT_EQ(r->data().value("Count").toInt(), 31); }},
      {"object ids", 0, none, "AI_getSnapedObjects", {{"SnapedObjInfo", uuids(50, 31)}}, {},
       "AI_getSnapedObjectsById",
       [](Fixture& f, const facetest::SentRequest* r) {
         // Objects are paged by 30 like faces: 31 ids are kept and one is left for the second
         // page.
         EXPECT_EQ(f.face->m_objUUIdList.size(), 31);
         EXPECT_EQ(idsOf(r->data().value("UUIds")).size(), 30);
       }},
      {"objects, a page", 0, none, "AI_getSnapedObjectsById", {{"Count", 1}, {"SnapedObjInfo", uuids(50, 2)}},
       {"updateHVPicForPageReq"}, "",
       [](Fixture& f, const facetest::SentRequest*) {
         // Here Count is the smaller number: two objects arrive, one is taken. The lookup by UUId
         // then finds it on the page.
         ASSERT_EQ(f.face->m_pageObjList.size(), 1);
         EXPECT_EQ(f.face->getHVJsonObjForID(50).value("UUId").toInt(), 50);
       }},
      {"extra pictures", 0, none, "AI_getExtraFaces", {{"Count", 2}, {"ExtFaceInfo", uuids(1, 2, "Id")}},
       {"FillExtraFace"}, "",
       [](Fixture& f, const facetest::SentRequest*) { EXPECT_EQ(f.face->m_extraFaceList.size(), 2); }},
      {"extra pictures added", 0, none, "AI_addExtraFaces", {{"Result", 0}}, {"AddExtraFaceFinish"}, "",
       [](Fixture&, const facetest::SentRequest*) {}},
      {"extra pictures deleted", 0, none, "AI_deleteExtraFaces", {{"Result", 0}}, {"DelExtraFaceFinish"}, "",
       [](Fixture&, const facetest::SentRequest*) {}},
      {"person added", 0, none, "AI_addFaces", {{"Result", QJsonArray{7, 0}}}, {"addFaceResult(7)"}, "",
       [](Fixture&, const facetest::SentRequest*) {}},
      {"person added, no Result", 0, none, "AI_addFaces", {}, {"addFaceResult(0)"}, "",
       [](Fixture&, const facetest::SentRequest*) {}},
      {"person modified", 0, none, "AI_modifyFaces", {{"Result", QJsonArray{-3}}}, {"modFaceResult(-3)"}, "",
       [](Fixture&, const facetest::SentRequest*) {}},
      {"search stopped", 0, none, "AI_stopSearchSnapedFaces", {}, {}, "",
       [](Fixture&, const facetest::SentRequest*) {}},
      {"unknown type", 0, none, "AI_getSomething", {{"Count", 3}}, {}, "",
       [](Fixture&, const facetest::SentRequest*) {}},
  };
}

TEST(FaceDispatch, EveryReplyTypeDoesWhatItsRowSays) {
  for (const DispatchRow& row : dispatchRows()) {
    SCOPED_TRACE(row.name);
    // A new service for each row, so that no list or request of one row reaches the next.
    Fixture f;
    // Has to follow the Fixture, whose constructor sets the engine to 0.
    FaceOperateObj::s_EngineType = row.engine;
    row.before(f);
    // Attached after "before" and ahead of the reply, so the log holds the signals of the reply
    // alone.
    SignalLog log(f.face.get());
    f.reply(row.type, row.data);
    QStringList emitted = log.emitted();
    EXPECT_EQ(emitted, row.signalsEmitted);
    // Tests the first character, which is the terminating zero when the row expects no follow-up.
    if (*row.followUp) {
      // A failed ASSERT leaves the whole test, so the rows after it do not run; without it,
      // first() could be called on an empty list.
      ASSERT_EQ(f.face->sent.size(), 1);
      EXPECT_EQ(f.face->sent.first().type(), QLatin1String(row.followUp));
      EXPECT_EQ(f.face->sent.first().dev, f.dev1.get()) << "follow-ups go to the device that replied";
      row.check(f, &f.face->sent.first());
    } else {
      EXPECT_TRUE(f.face->sent.isEmpty());
      row.check(f, nullptr);
    }
  }
}

TEST(FaceDispatch, UnreadableRepliesChangeNothing) {
  Fixture f;
  // A filled page shows whether a rejected reply clears or replaces what is already there.
  f.face->m_pageObjList = {QJsonObject{{"UUId", 1}}};
  SignalLog log(f.face.get());
  // In turn: no text, no JSON, an array instead of an object, a missing msgType, one that is no
  // string, and a known type in the wrong case, since types are compared case-sensitively.
  const QByteArray texts[] = {"", "not json", "[1,2]", "{\"data\":{\"Count\":3}}", "{\"msgType\":7}",
                              "{\"msgType\":\"ai_searchSnapedFaces\",\"data\":{}}"};
  for (const QByteArray& text : texts) f.face->ParseJsonData(text.constData(), text.size(), f.dev1.get());
  // The length is positive on purpose, so the null pointer itself has to be noticed.
  f.face->ParseJsonData(nullptr, 10, f.dev1.get());
  // From a device this reply would emit addFaceResult(0), as its row above shows, so only the
  // missing device can keep it silent.
  const QByteArray ok = replyText("AI_addFaces", {});
  f.face->ParseJsonData(ok.constData(), ok.size(), nullptr);  // no device: nothing
  EXPECT_TRUE(log.emitted().isEmpty());
  EXPECT_TRUE(f.face->sent.isEmpty());
  EXPECT_EQ(f.face->m_pageObjList.size(), 1);
}

// A device's "Count" makes no more records than its array holds: a hostile
// count neither fills memory with empty records nor names persons with id 0.
TEST(FaceDispatch, HostileCountsNeverOutgrowTheArray) {
  Fixture f;
  // One count far above the two records sent, one negative, and one just above. The expected size
  // is the smaller of count and array length, with a negative count taken as 0: 3 gives 2, -5
  // gives 0.
  const int counts[] = {2000000000, -5, 3};
  for (int count : counts) {
    SCOPED_TRACE(count);
    f.reply("AI_getAddedFaces", {{"Count", count}, {"FaceInfo", uuids(1, 2, "Id")}});
    // The fixture is shared by the three rounds, so the 0 that follows a 2 also shows that a reply
    // replaces the list instead of adding to it.
    EXPECT_EQ(f.face->m_addedFaceIdList.size(), count < 0 ? 0 : 2);
    EXPECT_FALSE(f.dev1->m_faceNameIdMap.values().contains(0));
    f.reply("AI_getExtraFaces", {{"Count", count}, {"ExtFaceInfo", uuids(1, 2, "Id")}});
    EXPECT_EQ(f.face->m_extraFaceList.size(), count < 0 ? 0 : 2);
    f.reply("AI_getSnapedObjectsById", {{"Count", count}, {"SnapedObjInfo", uuids(1, 1)}});
    EXPECT_EQ(f.face->m_pageObjList.size(), count < 0 ? 0 : 1);
  }
  // 1e300 does not fit an int and toInt() would turn it into 0, yet all four records are expected.
  f.reply("AI_getAddedFacesById", {{"MsgId", "selDev_VMS"}, {"Count", 1e300}, {"FaceInfo", uuids(1, 4, "Id")}});
  EXPECT_EQ(f.face->m_pageAddedFaceList.size(), 4);
}

// Later pages of a search go to the device that answered it.
TEST(FaceDispatch, LaterPagesAskTheSearchedDevice) {
  Fixture f;
  // Ids 0 to 64, which makes pages of 30, 30 and 5.
  f.reply("AI_getSnapedObjects", {{"SnapedObjInfo", uuids(0, 65)}});
  // The id list reply has already requested the first page by itself; that request is dropped so
  // the loop sees only its own.
  f.face->sent.clear();
  // Start 60 leaves ids 60 to 64. Start 90 is past the end and still sends a request, with no ids.
  // Start -10 covers positions -10 to 19, of which 0 to 19 exist, hence 20 ids from 0.
  const struct {
    int start;
    int first;
    int size;
  } pages[] = {{30, 30, 30}, {60, 60, 5}, {90, 0, 0}, {-10, 0, 20}};
  for (const auto& page : pages) {
    f.face->getHVPicForPage(page.start);
    ASSERT_FALSE(f.face->sent.isEmpty());
    // Taken out of the list, so the ASSERT above proves a new request in the next round.
    const facetest::SentRequest r = f.face->sent.takeLast();
    EXPECT_EQ(r.dev, f.dev1.get());
    const QList<qint64> ids = idsOf(r.data().value("UUIds"));
    ASSERT_EQ(ids.size(), page.size) << page.start;
    // The page at 90 is empty, and first() must not be called on an empty list.
    if (page.size) {
      EXPECT_EQ(ids.first(), page.first);
    }
    EXPECT_TRUE(f.face->m_pageObjList.isEmpty()) << "emptied until the page arrives";
  }
}

// The second device's face channel comes up during a search on the first:
// the service asks the second for its groups, and the rest of the search
// still goes to the first.
TEST(FaceDispatch, AnotherDeviceComingUpDoesNotTakeTheSearch) {
  Fixture f;
  const QByteArray search = "{\"msgType\":\"AI_searchSnapedFaces\",\"data\":{\"MsgId\":\"VMS\"}}";
  // Passing a search through OnOperateRsp() sends it and makes dev1 the current device, which the
  // paging below relies on.
  f.face->OnOperateRsp(search.constData(), search.size(), f.dev1.get());
  f.face->getFaceGroupInfo(f.dev2.get());
  // Arrives between the search request and its answer, which is the moment when the current device
  // could be swapped by mistake.
  f.reply("AI_getGroupConfig", {{"Group", QJsonArray{QJsonObject{{"Id", 1}}}}}, f.dev2.get());
  f.reply("AI_searchSnapedFaces", {{"Count", 40}}, f.dev1.get());
  f.reply("AI_getSnapedFaces", {{"SnapedFaceInfo", uuids(1, 40)}}, f.dev1.get());
  f.face->getPicForPage(30);
  // In order: the search to dev1, the group request to dev2, the request for the match list, the
  // first page with ids 1 to 30, and the page at 30 with the remaining ids 31 to 40. The group
  // reply itself causes no request.
  ASSERT_EQ(f.face->sent.size(), 5);
  EXPECT_EQ(f.face->sent[1].type(), "AI_getGroupConfig");
  EXPECT_EQ(f.face->sent[1].dev, f.dev2.get());
  for (int i : {0, 2, 3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.face->sent[i].dev, f.dev1.get());
  }
  EXPECT_EQ(idsOf(f.face->sent[4].data().value("UUIds")).size(), 10);
  EXPECT_TRUE(f.dev2->m_faceGroupsLoaded);
  EXPECT_EQ(f.face->currentDevice(), f.dev1.get());
}

// A device deleted in the middle of a search is never reached afterwards.
TEST(FaceDispatch, DeletedDeviceIsNeverReached) {
  Fixture f;
  const QByteArray search = "{}";
  f.face->OnOperateRsp(search.constData(), search.size(), f.dev1.get());
  f.face->sent.clear();
  // Gives the paging call below something to ask for, so an empty request list cannot be put down
  // to a lack of ids.
  f.face->m_objUUIdList = {1, 2};
  // The device is destroyed with no call to the service, whose currentDevice() must be null
  // straight afterwards instead of dangling.
  f.dev1.reset();
  EXPECT_EQ(f.face->currentDevice(), nullptr);
  f.face->getHVPicForPage(0);
  EXPECT_TRUE(f.face->sent.isEmpty());
  EXPECT_EQ(f.face->getChByPicID(1, 0), nullptr);
}

TEST(FaceDispatch, CompareListAddsOnceAndDeletesOnlyTheSelectedPicture) {
  Fixture f;
  // snapA and snapB share Id -1 and the group and differ only in the picture, so comparing by Id
  // would take them for one.
  const QJsonObject snapA{{"Id", -1}, {"GrpId", 1}, {"Image1", "QQ=="}};
  const QJsonObject snapB{{"Id", -1}, {"GrpId", 1}, {"Image1", "Qg=="}};
  const QJsonObject person{{"Id", 8}, {"GrpId", 2}, {"Image1", "Qw=="}};
  QSignalSpy finished(f.face.get(), &FaceOperateObj::addComparePicFinish);
  // snapA is passed twice: four pictures go in, three are kept in their order, and the signal
  // comes once for the whole call.
  f.face->AddComparePicInfo({snapA, snapB, person, snapA});
  EXPECT_EQ(f.face->m_comparePicList, (QList<QJsonObject>{snapA, snapB, person}));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.first().first().toInt(), 0);
  // Removing snapB must leave snapA in place although both have Id -1.
  f.face->delSelComparePic({snapB});
  EXPECT_EQ(f.face->m_comparePicList, (QList<QJsonObject>{snapA, person}));
  f.face->delSelComparePic({person});
  EXPECT_EQ(f.face->m_comparePicList, (QList<QJsonObject>{snapA}));
}

TEST(FaceDispatch, RequestsOfThePagesGoToTheirDevice) {
  Fixture f;
  const QByteArray text = "{\"msgType\":\"AI_getExtraFaces\"}";
  f.face->OnOperateRsp(text.constData(), text.size(), f.dev2.get());
  // Without a device the request is dropped, which is why only one is recorded.
  f.face->OnOperateRsp(text.constData(), text.size(), nullptr);
  ASSERT_EQ(f.face->sent.size(), 1);
  EXPECT_EQ(f.face->sent.first().dev, f.dev2.get());
  EXPECT_EQ(f.face->sent.first().type(), "AI_getExtraFaces");
  // Unlike a search, a request for extra pictures does not make its device the current one, so it
  // cannot redirect the later pages of a search.
  EXPECT_EQ(f.face->currentDevice(), nullptr);
}

}  // namespace
