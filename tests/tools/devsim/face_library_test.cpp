// The simulator's face library: every face message answered once with its
// tag echoed, the searches with their paging by index and by id, the
// pictures real JPEGs (decoded by libavcodec), the edits of persons and
// extra pictures, and the face alarms it pushes (matched and unmatched) as
// version 5 reports.
#include <gtest/gtest.h>

#include <ctime>
#include <json/json.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/base64.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

#include "devsim/DevSimFaceAlarms.h"
#include "devsim/DevSimFaceLibrary.h"
#include "devsim/DevSimServices.h"
#include "tools/devsim/SimStart.h"

namespace {

// A broken text fails the test through EXPECT, since ASSERT cannot be used in a function that
// returns a value. The caller then gets a null value and goes on, so its own checks fail after
// this one with the parser's message already printed.
Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  std::string errors;
  EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors;
  return v;
}

// The picture's width and height as libavcodec's JPEG decoder reads them;
// 0 x 0 when it is no JPEG.
std::pair<int, int> JpegSize(const std::vector<uint8_t>& bytes) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  // FFmpeg's free functions take the address of a pointer and set it to null. Each deleter
  // therefore passes the address of its own parameter, and every early return below still frees
  // all three objects.
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctx(avcodec_alloc_context3(codec),
                                                                 [](AVCodecContext* c) { avcodec_free_context(&c); });
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> pkt(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  if (!ctx || avcodec_open2(ctx.get(), codec, nullptr) < 0 || bytes.empty()) return {0, 0};
  // The decoder may read past the end of its input, so it gets a copy with zeroed padding behind
  // it. The packet's size stays that of the picture alone, or the padding would count as data.
  std::vector<uint8_t> padded(bytes);
  padded.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  // The packet only borrows these bytes: its buf stays null, so freeing it leaves them to the
  // vector, which must live through the decoding below.
  pkt->data = padded.data();
  pkt->size = static_cast<int>(bytes.size());
  // Each JPEG stands alone, so one packet yields its frame at once and the decoder needs no
  // flushing.
  if (avcodec_send_packet(ctx.get(), pkt.get()) < 0 || avcodec_receive_frame(ctx.get(), frame.get()) < 0) return {0, 0};
  return {frame->width, frame->height};
}

// A missing picture reads as an empty text and so gives 0 x 0, which lets one comparison of sizes
// check that the picture is there, is base64 and is a JPEG. The extra byte keeps the buffer from
// being empty: "QQ==" gets 4 bytes of room and decodes to 1.
std::pair<int, int> JpegSizeOf(const Json::Value& base64) {
  const std::string text = base64.asString();
  std::vector<uint8_t> bytes(AV_BASE64_DECODE_SIZE(text.size()) + 1);
  const int n = av_base64_decode(bytes.data(), text.c_str(), static_cast<int>(bytes.size()));
  if (n <= 0) return {0, 0};
  bytes.resize(size_t(n));
  return JpegSize(bytes);
}

// Keeps the order of the records, so the tests can compare order as well as content. A record
// without the key shows up as 0 and is not skipped.
std::vector<int64_t> Ids(const Json::Value& records, const char* key) {
  std::vector<int64_t> out;
  for (const Json::Value& r : records) out.push_back(r[key].asInt64());
  return out;
}

// Each test makes its own simulator, so the edits and searches of one cannot reach another.
// StartSim may come back empty, and Ask uses sim unchecked, so a test must assert it first.
struct Library {
  std::unique_ptr<devsim::DevSimServer> sim =
      devsimtest::StartSim("[device]\nchannels=2\n[user admin]\npassword=a\n");
  // Ask hands over the address of this number to tell the session, not its value. Any other
  // variable's address passed as "from" makes a second session.
  int session = 0;
  // Joins the request as text, so data must already be valid JSON. It checks that the request was
  // taken as a face message and that the reply carries the same msgType, then returns only the
  // reply's data part.
  Json::Value Ask(const std::string& type, const std::string& data, const void* from = nullptr) {
    std::string reply;
    const std::string text = "{\"msgType\":\"" + type + "\",\"data\":" + data + "}";
    EXPECT_TRUE(sim->Services().Alarms().Faces().Answer(sim->Services().Core(), from ? from : &session, text, reply))
        << type;
    const Json::Value v = Parse(reply);
    EXPECT_EQ(v["msgType"].asString(), type);
    return v["data"];
  }
};

// Two members without braces, to be spliced into a request's data. They span the whole of the
// fixed day, which holds 40 faces on each of the two channels.
const char* const kAll = R"("StartTime":"2024-05-01 00:00:00","EndTime":"2024-05-01 23:59:59")";

TEST(FaceLibrary, SnapshotSearchPagesByIndexAndById) {
  Library lib;
  ASSERT_TRUE(lib.sim);
  // The search only answers with a count; the faces are fetched afterwards with AI_getSnapedFaces,
  // which pages through what this search found. That order must be kept in every test here.
  Json::Value d = lib.Ask("AI_searchSnapedFaces", std::string("{\"MsgId\":\"VMS\",") + kAll + ",\"Chn\":[0,1]}");
  EXPECT_EQ(d["MsgId"].asString(), "VMS");
  EXPECT_EQ(d["Count"].asInt(), 80);
  d = lib.Ask("AI_getSnapedFaces", R"({"MsgId":"x_VMS","StartIndex":0,"Count":80})");
  EXPECT_EQ(d["MsgId"].asString(), "x_VMS");
  ASSERT_EQ(d["SnapedFaceInfo"].size(), 80u);
  EXPECT_EQ(d["SnapedFaceInfo"][0]["UUId"].asInt64(), 1);
  // The result runs channel by channel: indexes 0 to 39 are channel 0 with ids from 1, and index
  // 40 is the first of channel 1, whose ids start at 10001.
  EXPECT_EQ(d["SnapedFaceInfo"][40]["UUId"].asInt64(), 10001);
  // Index spans: past the end none, a partial last span, a negative start from 0.
  struct Span {
    int start, count;
    size_t got;
  };
  // With 80 faces found, 30 from index 75 leaves 5 and index 80 is already past the end. A start
  // of -5 counts as 0 and still gives the full 3, not 3 less the part before 0.
  for (const Span& s : {Span{75, 30, 5}, Span{80, 30, 0}, Span{-5, 3, 3}, Span{0, 0, 0}}) {
    d = lib.Ask("AI_getSnapedFaces", "{\"StartIndex\":" + std::to_string(s.start) + ",\"Count\":" +
                                         std::to_string(s.count) + "}");
    EXPECT_EQ(d["SnapedFaceInfo"].size(), s.got) << s.start;
  }
  d = lib.Ask("AI_getSnapedFacesById",
              R"({"UUIds":[2,10001,99,0],"WithFaceImage":1,"WithBackgroud":1,"WithFeature":1})");
  ASSERT_EQ(d["SnapedFaceInfo"].size(), 2u);  // unknown ids left out
  // The second record is id 10001, the first face of channel 1. Its time below is 2024-05-01
  // 08:00:00 in UTC, so the library's times must not depend on the machine's time zone.
  const Json::Value r = d["SnapedFaceInfo"][1];
  EXPECT_EQ(r["Chn"].asInt(), 1);
  EXPECT_EQ(r["StartTime"].asInt64(), 1714550400);
  EXPECT_EQ(JpegSizeOf(r["FaceImage"]), std::make_pair(96, 96));
  EXPECT_EQ(JpegSizeOf(r["Background"]), std::make_pair(96, 96));
  EXPECT_TRUE(r.isMember("Feature"));
  d = lib.Ask("AI_getSnapedFacesById", R"({"UUIds":[2],"WithFaceImage":0,"WithBackgroud":0})");
  // A picture not asked for is left out as a member, not sent as an empty text.
  EXPECT_FALSE(d["SnapedFaceInfo"][0].isMember("FaceImage"));
  // A span of time and one channel.
  d = lib.Ask("AI_searchSnapedFaces", R"({"StartTime":"2024-05-01 08:10:00","EndTime":"2024-05-01 08:19:59","Chn":[1]})");
  EXPECT_EQ(d["Count"].asInt(), 10);
}

// The day the library is made holds 75 more faces, shared out over the
// channels, so that a face page's default span finds three pages.
TEST(FaceLibrary, TodaysFacesAreSharedOverTheChannels) {
  Library lib;
  ASSERT_TRUE(lib.sim);
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  // The day is taken in UTC, as the library's times are; local time would ask for the wrong date
  // near midnight.
  gmtime_r(&now, &day);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &day);
  const std::string span = std::string("\"StartTime\":\"") + date + " 00:00:00\",\"EndTime\":\"" + date + " 23:59:59\"";
  Json::Value d = lib.Ask("AI_searchSnapedFaces", "{" + span + ",\"Chn\":[0,1]}");
  ASSERT_EQ(d["Count"].asInt(), 75);
  d = lib.Ask("AI_getSnapedFaces", R"({"StartIndex":0,"Count":75})");
  ASSERT_EQ(d["SnapedFaceInfo"].size(), 75u);
  EXPECT_EQ(d["SnapedFaceInfo"][0]["UUId"].asInt64(), 41);      // channel 0, after the fixed day's 40
  EXPECT_EQ(d["SnapedFaceInfo"][38]["UUId"].asInt64(), 10041);  // 38 on channel 0, 37 on channel 1
  // Unix time has 86400 seconds in each day, so taking off the remainder gives midnight UTC. Each
  // face must lie in the 86400 seconds from there.
  const int64_t midnight = int64_t(now) - int64_t(now) % 86400;
  for (const Json::Value& r : d["SnapedFaceInfo"]) {
    EXPECT_GE(r["StartTime"].asInt64(), midnight);
    EXPECT_LT(r["StartTime"].asInt64(), midnight + 86400);
  }
  // Today's ids follow on from the fixed day's 40 per channel: 41 to 78 are the 38 on channel 0,
  // and 10041 to 10077 the 37 on channel 1. Ids 79 and 10078 are each one past the end and must be
  // left out.
  d = lib.Ask("AI_getSnapedFacesById", R"({"UUIds":[78,79,10077,10078],"WithFaceImage":1})");
  EXPECT_EQ(Ids(d["SnapedFaceInfo"], "UUId"), (std::vector<int64_t>{78, 10077}));
  EXPECT_EQ(JpegSizeOf(d["SnapedFaceInfo"][0]["FaceImage"]), std::make_pair(96, 96));
  d = lib.Ask("AI_searchSnapedFaces", "{" + span + ",\"Chn\":[1]}");
  EXPECT_EQ(d["Count"].asInt(), 37);
}

TEST(FaceLibrary, ComparisonSearchKeepsSimilarityAndMatchedPerson) {
  Library lib;
  ASSERT_TRUE(lib.sim);
  Json::Value d = lib.Ask("AI_searchSnapedFaces", std::string("{") + kAll +
                                                      R"(,"Chn":[0],"Similarity":90,"FaceInfo":[{"Id":7,"Image1":"QQ=="}]})");
  const int n = d["Count"].asInt();
  // Some but not all of channel 0's 40 faces may pass, which shows that the similarity limit
  // really filters.
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 40);
  // This request names neither a limit nor a person, so the similarity and the matched id in each
  // record must have been kept from the search.
  d = lib.Ask("AI_getSnapedFaces", R"({"StartIndex":0,"Count":100})");
  for (const Json::Value& r : d["SnapedFaceInfo"]) {
    EXPECT_GE(r["Similarity"].asInt(), 90);
    EXPECT_EQ(r["MatchedId"].asInt64(), 7);
  }
}

TEST(FaceLibrary, ObjectsGroupsAndPersons) {
  Library lib;
  ASSERT_TRUE(lib.sim);
  Json::Value d = lib.Ask("AI_searchSnapedObjects", std::string("{") + kAll + R"(,"Chn":[0,1],"Type":[2]})");
  EXPECT_EQ(d["Count"].asInt(), 20);
  d = lib.Ask("AI_getSnapedObjects", R"({"StartIndex":0,"Count":20})");
  // The ids come from the page just read, so the request by id below needs no fixed object number.
  const std::vector<int64_t> ids = Ids(d["SnapedObjInfo"], "UUId");
  d = lib.Ask("AI_getSnapedObjectsById", "{\"UUIds\":[" + std::to_string(ids[0]) + "],\"WithObjectImage\":1}");
  ASSERT_EQ(d["SnapedObjInfo"].size(), 1u);
  EXPECT_EQ(d["SnapedObjInfo"][0]["Type"].asInt(), 2);
  EXPECT_EQ(JpegSizeOf(d["SnapedObjInfo"][0]["ObjectImage"]), std::make_pair(96, 96));

  d = lib.Ask("AI_getGroupConfig", R"({"MsgId":"VMS"})");
  ASSERT_EQ(d["Group"].size(), 2u);
  EXPECT_EQ(d["Group"][0]["Name"].asString(), "Staff");
  EXPECT_EQ(d["Group"][0]["Policy"].asInt(), 1);

  d = lib.Ask("AI_searchAddedFaces", R"({"FaceInfo":[{"GrpId":2}]})");
  EXPECT_EQ(d["Count"].asInt(), 32);
  d = lib.Ask("AI_getAddedFaces", R"({"StartIndex":30,"Count":30})");
  // Group 2 holds 32 persons, so index 30 leaves two of the 30 asked. They are the 31st and 32nd,
  // with the even ids 2 x 31 = 62 and 2 x 32 = 64.
  EXPECT_EQ(Ids(d["FaceInfo"], "Id"), (std::vector<int64_t>{62, 64}));
  d = lib.Ask("AI_getAddedFacesById", R"({"MsgId":"getOneFace_VMS","FacesId":[62],"WithImage":1,"WithFeature":1})");
  EXPECT_EQ(d["MsgId"].asString(), "getOneFace_VMS");
  ASSERT_EQ(d["FaceInfo"].size(), 1u);
  EXPECT_EQ(d["FaceInfo"][0]["Name"].asString(), "Person 62");
  EXPECT_EQ(JpegSizeOf(d["FaceInfo"][0]["Image1"]), std::make_pair(96, 96));
}

TEST(FaceLibrary, EditsOfPersonsComparePicturesAndExtraPictures) {
  Library lib;
  ASSERT_TRUE(lib.sim);
  // "QQ==" is a single byte, so adding a person asks for some picture but not for a real JPEG.
  // Result holds one code per person sent, 0 for success.
  Json::Value d = lib.Ask("AI_addFaces", R"({"FaceInfo":[{"Name":"New","GrpId":1,"Image1":"QQ=="}]})");
  EXPECT_EQ(d["Result"][0].asInt(), 0);
  d = lib.Ask("AI_addFaces", R"({"FaceInfo":[{"Name":"","Image1":"QQ=="}]})");
  EXPECT_NE(d["Result"][0].asInt(), 0);
  d = lib.Ask("AI_modifyFaces", R"({"FaceInfo":[{"Id":3,"Name":"Renamed"}]})");
  EXPECT_EQ(d["Result"][0].asInt(), 0);
  d = lib.Ask("AI_modifyFaces", R"({"FaceInfo":[{"Id":999,"Name":"Nobody"}]})");
  EXPECT_NE(d["Result"][0].asInt(), 0);
  // Reads the name back by id, which needs no search first, to show that the edit was stored and
  // not merely answered.
  d = lib.Ask("AI_getAddedFacesById", R"({"FacesId":[3]})");
  EXPECT_EQ(d["FaceInfo"][0]["Name"].asString(), "Renamed");

  d = lib.Ask("AI_addCompareFaces", R"({"MsgId":"Add_ComparePic_VMS","FaceInfo":[{"Id":-1,"Image1":"QQ=="},{"Id":-1}]})");
  EXPECT_EQ(d["MsgId"].asString(), "Add_ComparePic_VMS");
  ASSERT_EQ(d["Result"].size(), 2u);
  EXPECT_EQ(d["Result"][0].asInt(), 0);
  // The second entry has no picture and is refused without spoiling the first, which gets a
  // positive id in place of the -1 it was sent with.
  EXPECT_NE(d["Result"][1].asInt(), 0);
  EXPECT_GT(d["FaceInfo"][0]["Id"].asInt64(), 0);

  // One result and one id per picture asked; a picture of nobody is refused.
  d = lib.Ask("AI_addExtraFaces", R"({"ExtFaceInfo":[{"Id":-1,"FaceId":5,"Image":"QQ=="},{"Id":-1,"FaceId":99999,"Image":"Qw=="},{"Id":-1,"FaceId":5,"Image":"Qg=="}]})");
  EXPECT_EQ(d["Count"].asInt(), 3);
  ASSERT_EQ(d["Result"].size(), 3u);
  EXPECT_EQ(d["Result"][0].asInt(), 0);
  EXPECT_EQ(d["Result"][1].asInt(), 1);
  EXPECT_EQ(d["Result"][2].asInt(), 0);
  ASSERT_EQ(d["Id"].size(), 3u);
  EXPECT_GT(d["Id"][0].asInt64(), 0);
  // The refused picture keeps its place with id 0, so Result and Id stay in step with the request.
  // Count above is likewise the number asked, 3, not the 2 stored.
  EXPECT_EQ(d["Id"][1].asInt64(), 0);
  EXPECT_GT(d["Id"][2].asInt64(), d["Id"][0].asInt64());
  d = lib.Ask("AI_getExtraFaces", R"({"FaceId":5,"WithImage":1})");
  // Only the two accepted pictures are listed, so person 5 had no extra pictures before.
  ASSERT_EQ(d["ExtFaceInfo"].size(), 2u);
  const int64_t first = d["ExtFaceInfo"][0]["Id"].asInt64();
  d = lib.Ask("AI_deleteExtraFaces",
              "{\"Count\":2,\"ExtFaceInfo\":[{\"Id\":" + std::to_string(first) + "},{\"Id\":424242}]}");
  EXPECT_EQ(d["Count"].asInt(), 2);
  ASSERT_EQ(d["Result"].size(), 2u);
  EXPECT_EQ(d["Result"][0].asInt(), 0);
  EXPECT_EQ(d["Result"][1].asInt(), 1);  // no such picture
  d = lib.Ask("AI_getExtraFaces", R"({"FaceId":5})");
  EXPECT_EQ(d["ExtFaceInfo"].size(), 1u);
  d = lib.Ask("AI_stopSearchSnapedFaces", R"({"Engine":[0]})");
  EXPECT_EQ(d["Result"].asInt(), 0);
}

TEST(FaceLibrary, SearchesAreKeptPerSessionAndOtherTextsAreNotFaceRequests) {
  Library lib;
  ASSERT_TRUE(lib.sim);
  int other = 0;
  lib.Ask("AI_searchSnapedFaces", std::string("{") + kAll + R"(,"Chn":[0]})");
  lib.Ask("AI_searchSnapedFaces", std::string("{") + kAll + R"(,"Chn":[0,1]})", &other);
  // The first session still finds its own 40 faces although the other searched later and found 80.
  // The count of 500 is larger than either result, so the page shows the whole of it.
  EXPECT_EQ(lib.Ask("AI_getSnapedFaces", R"({"StartIndex":0,"Count":500})")["SnapedFaceInfo"].size(), 40u);
  EXPECT_EQ(lib.Ask("AI_getSnapedFaces", R"({"StartIndex":0,"Count":500})", &other)["SnapedFaceInfo"].size(), 80u);
  std::string reply;
  // Another message type, a text that is not JSON, JSON that is no object, and an object without
  // msgType: for all of them Answer must return false.
  for (const char* text : {R"({"msgType":"PIC_getPicture","data":{}})", "not json", "[1]", R"({"data":{}})"})
    EXPECT_FALSE(lib.sim->Services().Alarms().Faces().Answer(lib.sim->Services().Core(), &other, text, reply)) << text;
  const std::string listed = lib.sim->Command("face-requests");
  EXPECT_EQ(listed.rfind("ok ", 0), 0u);
  // The tally runs over both sessions: each asked for AI_getSnapedFaces once.
  EXPECT_NE(listed.find("AI_getSnapedFaces 2"), std::string::npos) << listed;
}

TEST(FaceLibrary, FaceAlarmsMatchedAndUnmatched) {
  Library lib;
  ASSERT_TRUE(lib.sim);
  devsim::DevSimServices& services = lib.sim->Services();
  const devsim::FaceReport matched = devsim::MakeFaceAlarm(services.Core(), services.Alarms(), true, 1, 4);
  ASSERT_EQ(matched.version, 5);
  ASSERT_EQ(matched.snapshots.size(), 1u);
  const devsim::FaceSnapshot& s = matched.snapshots[0];
  EXPECT_EQ(s.channel, 1u);
  // The last argument, 4, counts persons from 0 while their ids start at 1, so it picks person 5.
  EXPECT_EQ(s.match.person, 5);
  EXPECT_EQ(s.match.name, "Person 5");
  EXPECT_EQ(s.match.group, 1);
  EXPECT_EQ(JpegSize(s.match.registered), std::make_pair(96, 96));
  EXPECT_EQ(JpegSize(s.blocks[0]), std::make_pair(160, 160));
  EXPECT_EQ(JpegSize(s.blocks[3]), std::make_pair(320, 240));
  const devsim::FaceReport nobody = devsim::MakeFaceAlarm(services.Core(), services.Alarms(), false, 0, 0);
  // An unmatched alarm says so with person -1 and has no registered picture, whatever person
  // number was passed.
  EXPECT_EQ(nobody.snapshots[0].match.person, -1);
  EXPECT_TRUE(nobody.snapshots[0].match.registered.empty());

  // No client has a stream open here, so the alarm is made and accepted but reaches none.
  EXPECT_EQ(lib.sim->Command("face-alarm matched 0"), "ok streams=0");
  for (const char* bad : {"face-alarm", "face-alarm both 0", "face-alarm matched x", "face-storm 0 1",
                          "face-storm 10 0", "face-storm 100000 1", "face-storm 10 1 5000"})
    EXPECT_EQ(lib.sim->Command(bad).rfind("error", 0), 0u) << bad;
  // Padded pictures still decode, at the size asked.
  const devsim::FaceReport padded = devsim::MakeFaceAlarm(services.Core(), services.Alarms(), true, 0, 2, 30 * 1024);
  for (size_t b : {size_t(0), size_t(1), size_t(3)}) {
    // Padding may overshoot the size asked by at most 7 bytes: 30720 is the least and 30727 the
    // most.
    EXPECT_GE(padded.snapshots[0].blocks[b].size(), 30u * 1024u);
    EXPECT_LT(padded.snapshots[0].blocks[b].size(), 30u * 1024u + 8u);
    EXPECT_NE(JpegSize(padded.snapshots[0].blocks[b]).first, 0) << b;
  }
  // A picture that was padded once can be padded again to a larger size and still decodes at its
  // width of 160.
  EXPECT_EQ(JpegSize(devsim::PadJpeg(padded.snapshots[0].blocks[0], 200000)).first, 160);
  EXPECT_EQ(lib.sim->Command("face-storm 50 1 30"), "ok");
  // The number sent depends on timing, so only the start of the answer is checked.
  EXPECT_EQ(lib.sim->Command("face-storm stop").rfind("ok sent=", 0), 0u);
}

}  // namespace
