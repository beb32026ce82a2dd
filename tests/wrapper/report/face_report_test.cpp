// The face snapshot report decoder and the upgrade session's request and
// progress pieces: reports built by the simulator's encoder, then broken
// in one place; the work area's exact size; Base64 padding; the channel
// masks and progress texts of upgrades.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "devsim/DevSimFaceReport.h"
#include "sdk/net/QVNet.h"
#include "wrapper/ReportTestUtil.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/report/FaceSnapshotReport.h"
#include "wrapper/sessions/upgrade.h"

using namespace qvwrapper;

namespace {

using Bytes = std::vector<uint8_t>;

bool Decode(const Bytes& report, FaceReportMessages& out, std::vector<char>& area) {
  return DecodeFaceSnapshotReport(report.data(), report.size(), area, out);
}

bool Decode(const Bytes& report, FaceReportMessages& out) {
  std::vector<char> area;
  return Decode(report, out, area);
}

devsim::FaceSnapshot Face(uint8_t kind, Bytes b1, Bytes b2 = {}, Bytes b3 = {}, Bytes b4 = {}) {
  devsim::FaceSnapshot s;
  s.kind = kind;
  s.id = 7;
  s.startS = 1714550400;  // 2024-05-01 08:00:00
  s.endS = s.startS + 3;
  s.blocks = {std::move(b1), std::move(b2), std::move(b3), std::move(b4)};
  return s;
}

}  // namespace

TEST(FaceReport, BrokenReportsAreRefusedWhole) {
  const devsim::FaceReport good = devsim::MakeFaceReport(4, true, {0, 1, 0}, 5);
  const Bytes whole = devsim::EncodeFaceReport(good);
  FaceReportMessages out;
  ASSERT_TRUE(Decode(whole, out));
  ASSERT_FALSE(out.faces.empty());

  struct Case {
    const char* what;
    Bytes report;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"header cut", Bytes(whole.begin(), whole.begin() + 10)});
  for (size_t cut : {size_t(1), size_t(2), whole.size() / 2, whole.size() - 12})
    cases.push_back({"cut short", Bytes(whole.begin(), whole.end() - cut)});
  Bytes longHeader = whole;
  wraptest::PutU32(longHeader, 0, static_cast<uint32_t>(whole.size() + 1));
  cases.push_back({"header longer than the report", longHeader});
  Bytes shortHeader = whole;
  wraptest::PutU32(shortHeader, 0, 10);
  cases.push_back({"header shorter than its fields", shortHeader});
  Bytes moreItems = whole;
  wraptest::PutU32(moreItems, 4, 0x7FFFFFFF);
  cases.push_back({"more items than received", moreItems});
  Bytes hugeBlock = whole;
  wraptest::PutU32(hugeBlock, 12 + 8, 0x7FFFFFFF);
  cases.push_back({"block of 2^31 - 1 bytes", hugeBlock});
  Bytes shortItemHeader = whole;
  wraptest::PutU32(shortItemHeader, 12, 60);  // version 4 items have fields up to 72
  cases.push_back({"item header shorter than its fields", shortItemHeader});
  Bytes longItemHeader = whole;
  wraptest::PutU32(longItemHeader, 12, 0x7FFFFFF0);
  cases.push_back({"item header beyond the report", longItemHeader});
  // The shared picture's carrier is the last item: drop it.
  devsim::FaceReport noCarrier = good;
  noCarrier.shared = false;
  Bytes missingCarrier = devsim::EncodeFaceReport(noCarrier);
  wraptest::PutU32(missingCarrier, 4, 4);
  missingCarrier[10] = 1;
  cases.push_back({"shared picture missing", missingCarrier});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaceReportMessages refused;
    refused.faces = "untouched";
    std::vector<char> area;
    EXPECT_FALSE(Decode(c.report, refused, area));
    EXPECT_EQ(refused.faces, "untouched");
  }
}

TEST(FaceReport, WorkAreaHoldsExactlyTheReportedTextsAndGrowsOnlyWhenNeeded) {
  // Face: blocks of 1, 2, 3 and 4 bytes; object: blocks 1 and 4 of 5 and
  // 6 bytes, and blocks 2 and 3 that are not reported; the shared picture
  // (30 bytes) has a text of its own even though both have a block 4.
  devsim::FaceReport report;
  report.version = 4;
  report.snapshots.push_back(Face(0, {1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}));
  report.snapshots.push_back(Face(1, {1, 2, 3, 4, 5}, Bytes(100, 9), Bytes(50, 8), Bytes(6, 7)));
  report.shared = true;
  report.sharedPicture = Bytes(30, 3);
  const Bytes bytes = devsim::EncodeFaceReport(report);
  std::vector<char> area;
  FaceReportMessages out;
  ASSERT_TRUE(Decode(bytes, out, area));
  EXPECT_EQ(area.size(), size_t(5 + 5 + 5 + 9 + 9 + 9 + 41));

  const Json::Value face = wraptest::ParsedJson(out.faces)["FaceInfo"][0];
  EXPECT_EQ(face["Image2"].asString(), "AQ==");
  EXPECT_EQ(face["Image3"].asString(), "AQI=");
  EXPECT_EQ(face["Feature"].asString(), "AQID");
  EXPECT_EQ(face["Image4"].asString(), "AQIDBA==");
  EXPECT_EQ(face["StartTime"].asUInt(), 1714550400u);
  EXPECT_EQ(face["EndTime"].asUInt(), 1714550403u);
  const Json::Value object = wraptest::ParsedJson(out.objects)["SnapedObjInfo"][0];
  EXPECT_EQ(object["ObjectImage"].asString(), "AQIDBAU=");
  EXPECT_EQ(object["Background"].asString(), "BwcHBwcH");
  EXPECT_EQ(object["Type"].asUInt(), 1u);
  EXPECT_FALSE(object.isMember("Score"));

  // A larger area is kept; a smaller one is replaced by the exact size.
  std::vector<char> large(4096);
  ASSERT_TRUE(Decode(bytes, out, large));
  EXPECT_EQ(large.size(), 4096u);
  std::vector<char> small(3);
  ASSERT_TRUE(Decode(bytes, out, small));
  EXPECT_EQ(small.size(), area.size());
}

TEST(FaceReport, VersionsSharedPicturesAndKinds) {
  FaceReportMessages out;
  // Version 2: no block 3 or 4; the shared picture is everyone's Image4;
  // three items with the flag are two snapshots.
  devsim::FaceReport v2;
  v2.version = 2;
  v2.snapshots = {Face(0, {1, 1}), Face(0, {2, 2})};
  v2.shared = true;
  v2.sharedPicture = {9, 9, 9};
  ASSERT_TRUE(Decode(devsim::EncodeFaceReport(v2), out));
  EXPECT_EQ(out.version, 2);
  EXPECT_TRUE(out.objects.empty());
  const Json::Value faces = wraptest::ParsedJson(out.faces)["FaceInfo"];
  ASSERT_EQ(faces.size(), 2u);
  for (const Json::Value& f : faces) {
    EXPECT_FALSE(f.isMember("Feature"));
    EXPECT_EQ(f["Image4"].asString(), "CQkJ");
  }
  // Only objects: only the object message. Kinds other than 0-2: neither.
  devsim::FaceReport objects;
  objects.version = 3;
  objects.snapshots = {Face(2, {1}), Face(5, {2}), Face(1, {3})};
  ASSERT_TRUE(Decode(devsim::EncodeFaceReport(objects), out));
  EXPECT_TRUE(out.faces.empty());
  EXPECT_EQ(wraptest::ParsedJson(out.objects)["SnapedObjInfo"].size(), 2u);
  // No snapshot at all: taken, nothing to send.
  devsim::FaceReport none;
  ASSERT_TRUE(Decode(devsim::EncodeFaceReport(none), out));
  EXPECT_TRUE(out.faces.empty());
  EXPECT_TRUE(out.objects.empty());
}

TEST(UpgradeParts, ChannelMasksFileTypesAndProgressTexts) {
  uint32_t mask0 = 0;
  uint32_t mask[8] = {};
  ASSERT_TRUE(ReadUpgradeChannels("1 3 5", mask0, mask));
  EXPECT_EQ(mask0, (1u << 1) | (1u << 3) | (1u << 5));
  mask0 = 0;
  ASSERT_TRUE(ReadUpgradeChannels("33 287", mask0, mask));
  EXPECT_EQ(mask0, 0u);
  EXPECT_EQ(mask[0], 1u << 1);
  EXPECT_EQ(mask[7], 1u << 31);
  for (const char* bad : {"288", "1  2", "-1", "x", "1 ", "4000"}) EXPECT_FALSE(ReadUpgradeChannels(bad, mask0, mask));

  EXPECT_EQ(UpgradeFileTypeCode("normal"), 3u);
  EXPECT_EQ(UpgradeFileTypeCode("demsa ipc"), 4u);
  EXPECT_EQ(UpgradeFileTypeCode("quorvane ipc"), 5u);
  EXPECT_EQ(UpgradeFileTypeCode("98c"), 6u);
  EXPECT_EQ(UpgradeFileTypeCode("srp6"), 7u);
  EXPECT_EQ(UpgradeFileTypeCode("Normal"), 0u);

  const Json::Value percent = wraptest::ParsedJson(UpgradeProgressJson(394, 57));
  EXPECT_EQ(percent["status"].asString(), "percent");
  EXPECT_EQ(percent["percent"].asInt(), 57);
  QVNetUpgradeChannelProgress record{16, 40, 1};
  const Json::Value camera = wraptest::ParsedJson(UpgradeProgressJson(402, reinterpret_cast<uintptr_t>(&record)));
  EXPECT_EQ(camera["status"].asString(), "ipc upgrade error");
  EXPECT_EQ(camera["channel"].asInt(), 40);
  EXPECT_EQ(record.finished, 1);  // the network SDK's record is left as it is
  const std::pair<uint32_t, const char*> texts[] = {
      {390, "upgrade close"}, {391, "upgrade ok"},      {392, "read file error"}, {393, "invalid file"},
      {395, "version error"}, {396, "upgrading"},       {397, "version same"},    {398, "language error"},
      {399, "user interface"}, {764, "write flash progress"}, {400, "unknown error"}, {401, "unknown error"},
      {0, "unknown error"}};
  for (const auto& t : texts) {
    const Json::Value v = wraptest::ParsedJson(UpgradeProgressJson(t.first, 0));
    EXPECT_EQ(v["status"].asString(), t.second) << t.first;
    EXPECT_EQ(v.size(), 1u) << t.first;
  }
}

// From version 5 on a face carries the person it matched: the face alarm
// list shows a match only with "Id", "GrpId", "Name", "Similarity" and the
// person's registered picture "Image1", so the report keeps them.
TEST(FaceReport, VersionFiveCarriesTheMatch) {
  devsim::FaceReport report;
  report.version = 5;
  devsim::FaceSnapshot matched = Face(0, {1, 2, 3}, {4});
  matched.match.person = 4000000000LL;  // beyond 32 bits
  matched.match.group = 2;
  matched.match.similarityHundredths = 8750;
  matched.match.name = "Zoë Person";
  matched.match.registered = {9, 8, 7, 6};
  devsim::FaceSnapshot nobody = Face(0, {5});
  devsim::FaceSnapshot object = Face(1, {6});
  object.match.person = 3;  // objects have no person: not reported
  report.snapshots = {matched, nobody, object};
  const Bytes bytes = devsim::EncodeFaceReport(report);
  FaceReportMessages out;
  ASSERT_TRUE(Decode(bytes, out));
  const Json::Value faces = wraptest::ParsedJson(out.faces)["FaceInfo"];
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0]["Id"].asInt64(), 4000000000LL);
  EXPECT_EQ(faces[0]["GrpId"].asInt64(), 2);
  EXPECT_EQ(faces[0]["Name"].asString(), "Zoë Person");
  EXPECT_DOUBLE_EQ(faces[0]["Similarity"].asDouble(), 87.5);
  EXPECT_EQ(faces[0]["Image1"].asString(), "CQgHBg==");
  EXPECT_EQ(faces[0]["Image2"].asString(), "AQID");
  EXPECT_EQ(faces[1]["Id"].asInt64(), -1);
  for (const char* absent : {"GrpId", "Name", "Similarity", "Image1"}) EXPECT_FALSE(faces[1].isMember(absent));
  const Json::Value objects = wraptest::ParsedJson(out.objects)["SnapedObjInfo"];
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_FALSE(objects[0].isMember("Id"));
  EXPECT_FALSE(objects[0].isMember("Image1"));

  // Older versions carry no match: no "Id" is made up.
  report.version = 4;
  ASSERT_TRUE(Decode(devsim::EncodeFaceReport(report), out));
  EXPECT_FALSE(wraptest::ParsedJson(out.faces)["FaceInfo"][0].isMember("Id"));

  // A version 5 item header too short for the match, or a block 5 beyond
  // the report, is refused.
  Bytes shortHeader = bytes;
  wraptest::PutU32(shortHeader, 12, 72);
  EXPECT_FALSE(Decode(shortHeader, out));
  Bytes longBlock = bytes;
  wraptest::PutU32(longBlock, 12 + 92, 0x7FFFFFFF);
  EXPECT_FALSE(Decode(longBlock, out));
}
