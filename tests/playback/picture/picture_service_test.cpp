// The picture service: the page request it writes, and the replies it takes
// or refuses (with the signals the page waits for).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <memory>

#include "playback/PlaybackTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "playback/picture/QVPicOperateObj.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace {

// Text that does not parse gives an empty object: the message type check fails here, and the
// caller's lookups then fall back to their defaults.
QJsonObject requestData(const QByteArray& text) {
  const QJsonObject root = QJsonDocument::fromJson(text).object();
  EXPECT_EQ(root.value(QStringLiteral("msgType")).toString(), QStringLiteral("PIC_getPicture"));
  return root.value(QStringLiteral("data")).toObject();
}

TEST(PictureRequest, AsksForThirtyPicturesFromThePageOnwards) {
  QVPicOperateObj service;
  // The mask 4294967295 has all 32 bits set and does not fit a signed int. No device is needed,
  // since pageRequest just builds the text.
  service.SetPicPlayBackParam(QStringLiteral("2023-05-01 00:00:00"), QStringLiteral("2023-05-01 23:59:59"),
                              QJsonArray{0, 3}, 4294967295ULL, nullptr);
  struct Case {
    int page, first, end;
  };
  // The end index is exclusive: page 1 asks for 30 up to 60, and page 2 starts at 60.
  for (const Case& c : {Case{0, 0, 30}, Case{1, 30, 60}, Case{2, 60, 90}}) {
    const QByteArray text = service.pageRequest(c.page);
    const QJsonObject data = requestData(text);
    // The default of -1 keeps a missing index apart from a real 0.
    EXPECT_EQ(data.value(QStringLiteral("PicStartIndex")).toInt(-1), c.first) << "page " << c.page;
    EXPECT_EQ(data.value(QStringLiteral("PicEndIndex")).toInt(-1), c.end) << "page " << c.page;
    EXPECT_EQ(data.value(QStringLiteral("MsgId")).toString(), QStringLiteral("PicPlayBack"));
    EXPECT_EQ(data.value(QStringLiteral("StartTime")).toString(), QStringLiteral("2023-05-01 00:00:00"));
    EXPECT_EQ(data.value(QStringLiteral("EndTime")).toString(), QStringLiteral("2023-05-01 23:59:59"));
    EXPECT_EQ(data.value(QStringLiteral("Channel")).toArray(), (QJsonArray{0, 3}));
    // The mask travels as a number, not a text.
    EXPECT_TRUE(data.value(QStringLiteral("TypeBits")).isDouble());
    // A double holds whole numbers up to 2^53 exactly, so the comparison needs no tolerance.
    EXPECT_EQ(data.value(QStringLiteral("TypeBits")).toDouble(), 4294967295.0);
    // The four spaces are the indented form of QJsonDocument; the compact form has no line breaks.
    EXPECT_TRUE(text.contains("\n    \"data\"")) << "indented, as the device reads it";
  }
}

TEST(PictureRequest, WithoutDeviceOrChannelNothingIsSent) {
  QVPicOperateObj service;
  service.SetPicPlayBackParam(QString(), QString(), QJsonArray{0}, 0, nullptr);
  service.getPlayBackPicForPage(0);  // no device: returns quietly
  auto device = std::make_unique<DeviceIteminfo>();
  service.SetPicPlayBackParam(QString(), QString(), QJsonArray{0}, 0, device.get());
  service.getPlayBackPicForPage(0);  // no SDK object: returns quietly
  // The service is not told of the deletion. It has to notice by itself, and the page request
  // after it must not reach the freed device.
  device.reset();
  EXPECT_EQ(service.m_device, nullptr) << "a device that went is forgotten";
  service.getPlayBackPicForPage(1);
}

// Count is the total over all pages, so 31 stands beside a list of two. The second picture has an
// empty image and a one-element time, which the service passes on unjudged.
const char* const kTwoPictures =
    R"({"msgType":"PIC_getPicture","data":{"MsgId":"PicPlayBack","Result":0,"Count":31,)"
    R"("Picture":[{"Image":"AAAA","Channel":0,"Time":[23,5,1,12,30,5]},{"Image":"","Channel":1,"Time":[23]}]}})";

// One reply and the state it should leave. Each case starts from a total of 7 and one stored
// picture, so a refused reply shows as 7 and 0: the total stays, the list is emptied.
struct ReplyCase {
  const char* name;
  const char* text;
  bool accepted;
  int total;     // after the reply
  int pictures;  // after the reply
};

TEST(PictureReply, TakesOnlyAFinePictureAnswer) {
  // Acceptance needs the exact message type, case included, and a Result that is the number 0; the
  // text "0" is refused. Within an accepted reply, a missing list means no pictures, an element
  // that is no object still takes a place, and a negative or absurd count becomes 0.
  const ReplyCase cases[] = {
      {"two pictures of 31", kTwoPictures, true, 31, 2},
      {"no picture list", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":5}})", true, 5, 0},
      {"an element that is no object", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":1,"Picture":[7]}})",
       true, 1, 1},
      {"a negative count", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":-40,"Picture":[]}})", true, 0,
       0},
      {"an absurd count", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":2000000000}})", true, 0, 0},
      {"result not 0", R"({"msgType":"PIC_getPicture","data":{"Result":3,"Count":31,"Picture":[{}]}})", false, 7,
       0},
      {"result as text", R"({"msgType":"PIC_getPicture","data":{"Result":"0","Count":31,"Picture":[{}]}})", false,
       7, 0},
      {"no result", R"({"msgType":"PIC_getPicture","data":{"Count":31,"Picture":[{}]}})", false, 7, 0},
      {"another message type", R"({"msgType":"PIC_getpicture","data":{"Result":0,"Count":31,"Picture":[{}]}})",
       false, 7, 0},
      {"no message type", R"({"data":{"Result":0,"Count":31,"Picture":[{}]}})", false, 7, 0},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    QVPicOperateObj service;
    // These values differ from a new service's empty state, so that kept, cleared and replaced can
    // be told apart.
    service.m_total = 7;
    service.m_pictures = {QJsonObject{{QStringLiteral("Channel"), 9}}};
    QSignalSpy counts(&service, &QVPicOperateObj::updatePicPageCountReq);
    QSignalSpy pages(&service, &QVPicOperateObj::updatePlayBackPicForPageReq);
    service.ParseJsonData(c.text, int(qstrlen(c.text)), nullptr);
    EXPECT_EQ(counts.count(), c.accepted ? 1 : 0);
    EXPECT_EQ(pages.count(), c.accepted ? 1 : 0);
    // The argument is read just when a signal is expected, because indexing an empty spy is out of
    // range.
    if (c.accepted) { EXPECT_EQ(counts.at(0).at(0).toInt(), c.total); }
    EXPECT_EQ(service.m_total, c.total);
    EXPECT_EQ(service.m_pictures.size(), c.pictures);
  }
}

TEST(PictureReply, TextThatIsNoJsonChangesNothing) {
  QVPicOperateObj service;
  // A length of 0 with a text still takes the whole text, as the two pictures and the total of 31
  // below show. The spy comes afterwards so that it does not count this reply.
  service.ParseJsonData(kTwoPictures, 0, nullptr);
  QSignalSpy counts(&service, &QVPicOperateObj::updatePicPageCountReq);
  // Unlike a readable reply that is refused, which empties the list, text that does not parse
  // keeps both list and total. The samples are plain words, an object and an array cut short, and
  // nothing at all.
  for (const char* text : {"not json", "{\"msgType\":", "", "[1,2"}) {
    service.ParseJsonData(text, int(qstrlen(text)), nullptr);
    EXPECT_EQ(service.m_pictures.size(), 2) << text;
    EXPECT_EQ(service.m_total, 31) << text;
  }
  service.ParseJsonData(nullptr, 0, nullptr);
  EXPECT_EQ(service.m_pictures.size(), 2);
  EXPECT_EQ(counts.count(), 0);
}

TEST(PictureReply, KeepsThePicturesInOrder) {
  QVPicOperateObj service;
  service.ParseJsonData(kTwoPictures, 0, nullptr);
  ASSERT_EQ(service.m_pictures.size(), 2);
  EXPECT_EQ(service.m_pictures[0].value(QStringLiteral("Image")).toString(), QStringLiteral("AAAA"));
  // The time array comes through unchanged; turning it into a date is left to others.
  EXPECT_EQ(service.m_pictures[0].value(QStringLiteral("Time")).toArray(), (QJsonArray{23, 5, 1, 12, 30, 5}));
  EXPECT_EQ(service.m_pictures[1].value(QStringLiteral("Channel")).toInt(), 1);
}

// sendEvent delivers before it returns and does not take ownership, so the events can live on the
// stack and nothing waits. The spy's count adds up over the test: it must stay 0 through the wrong
// type and the empty event, then reach 1.
TEST(PictureReply, ArrivesAsEvent1034Only) {
  QVPicOperateObj service;
  QSignalSpy pages(&service, &QVPicOperateObj::updatePlayBackPicForPageReq);
  QDevDataEvent other(EVT_FACE_OP_DATA + 1, kTwoPictures, nullptr);
  QCoreApplication::sendEvent(&service, &other);
  EXPECT_EQ(pages.count(), 0);
  QDevDataEvent empty(EVT_FACE_OP_DATA, static_cast<const char*>(nullptr), nullptr);
  QCoreApplication::sendEvent(&service, &empty);
  EXPECT_EQ(pages.count(), 0);
  QDevDataEvent reply(EVT_FACE_OP_DATA, kTwoPictures, nullptr);
  QCoreApplication::sendEvent(&service, &reply);
  EXPECT_EQ(pages.count(), 1);
  EXPECT_EQ(service.m_total, 31);
}

}  // namespace
