// The replies the wrapper hands back, read by the typed readers beside the
// request builders: the status texts as the wrapper's own writer spells
// them, the relayed device messages, and the progress, time-range and
// colour answers with the keys its sessions and file calls write. A key
// read differently from what the wrapper writes fails its case; missing or
// malformed texts read as empty.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "wrapper/common/SessionJson.h"
#include "wrapper/qt/DevReplies.h"

namespace {

// The writer keeps JsonCpp's default settings, so the text is indented over several lines and the
// readers must not depend on layout. Callers pass constData() of the returned temporary, which
// lives until the end of the full expression, long enough for the call.
QByteArray written(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  return QByteArray::fromStdString(Json::writeString(writer, value));
}

TEST(DevReplies, StatusReportsAsTheWrapperWritesThem) {
  const std::string plain = qvwrapper::StatusJson("file play end");
  devreply::StatusReport report = devreply::statusReport(plain.c_str());
  EXPECT_TRUE(report.any);
  EXPECT_TRUE(report.hasStatus);
  EXPECT_EQ(report.status, QStringLiteral("file play end"));

  const std::string channel = qvwrapper::ChannelStatusJson(3, "no authority");
  EXPECT_EQ(devreply::statusReport(channel.c_str()).status, QStringLiteral("no authority"));
  // The same text by the other route: object() parses first and status() then reads the parsed
  // object, and both routes must agree.
  EXPECT_EQ(devreply::status(devreply::object(channel.c_str())), QStringLiteral("no authority"));
  // A number and a string of digits both give the code, while a word gives 0. A 0 therefore does
  // not prove that the reply held a number.
  EXPECT_EQ(devreply::statusCode("{\"status\": 2}"), 2);
  EXPECT_EQ(devreply::statusCode("{\"status\": \"1\"}"), 1);
  EXPECT_EQ(devreply::statusCode("{\"status\": \"none\"}"), 0);

  Json::Value download;
  download["status"] = "download percent";
  // The percentage is written as an unsigned number and must come back as the plain value 42
  // beside the status text.
  download["percent"] = Json::UInt(42);
  report = devreply::statusReport(written(download).constData());
  EXPECT_EQ(report.status, QStringLiteral("download percent"));
  EXPECT_EQ(report.percent, 42);

  struct Case {
    const char* label;
    const char* text;
    bool any;
    bool hasStatus;
  };
  // The flag any is true when the object has at least one member, known or not. {"channel": 1}
  // therefore gives any without hasStatus, while {} gives neither, which lets a caller tell an end
  // marker from an unrelated report.
  const Case cases[] = {
      {"no text", nullptr, false, false},
      {"empty object: an end marker", "{}", false, false},
      {"not JSON", "file play end", false, false},
      {"an array", "[\"status\"]", false, false},
      {"other members only", "{\"channel\": 1}", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    report = devreply::statusReport(c.text);
    EXPECT_EQ(report.any, c.any);
    EXPECT_EQ(report.hasStatus, c.hasStatus);
    EXPECT_TRUE(report.status.isEmpty());
    EXPECT_EQ(report.percent, 0);
  }
}

TEST(DevReplies, DeviceMessagesByTypeDataAndStatus) {
  Json::Value picture;
  picture["msgType"] = "PIC_getPicture";
  // Assigning through data creates the nested object on the fly, so the message carries its
  // identifier and count one level below msgType.
  picture["data"]["MsgId"] = "PicPlayBack_7";
  picture["data"]["Count"] = 3;
  devreply::DeviceMessage message = devreply::deviceMessage(written(picture).constData());
  EXPECT_TRUE(message.wellFormed);
  EXPECT_TRUE(message.isObject);
  EXPECT_TRUE(message.hasType);
  EXPECT_EQ(message.type, QStringLiteral("PIC_getPicture"));
  EXPECT_EQ(message.messageId, QStringLiteral("PicPlayBack_7"));
  EXPECT_EQ(message.data.value(QStringLiteral("Count")).toInt(), 3);
  EXPECT_FALSE(message.hasStatus);

  message = devreply::deviceMessage(qvwrapper::StatusJson("success").c_str());
  EXPECT_TRUE(message.hasStatus);
  EXPECT_EQ(message.status, QStringLiteral("success"));
  EXPECT_FALSE(message.hasType);

  message = devreply::deviceMessage("{\"msgType\": null, \"status\": null}");
  EXPECT_FALSE(message.hasType) << "a null member counts as missing";
  EXPECT_FALSE(message.hasStatus);
  // The flags are graded: [1, 2] parses and is well formed but is no object, whereas the text cut
  // off after the colon fails already at wellFormed, as does a null pointer.
  message = devreply::deviceMessage("[1, 2]");
  EXPECT_TRUE(message.wellFormed);
  EXPECT_FALSE(message.isObject);
  message = devreply::deviceMessage("{\"msgType\": ");
  EXPECT_FALSE(message.wellFormed);
  EXPECT_FALSE(devreply::deviceMessage(nullptr).wellFormed);
}

TEST(DevReplies, ProgressTimesAndColours) {
  Json::Value conversion;
  // -1 is a real progress value here, so a caller has to look at any, not at the sign, to learn
  // whether a report arrived.
  conversion["progress"] = -1;
  devreply::ConversionReport converted = devreply::conversionReport(written(conversion).constData());
  EXPECT_TRUE(converted.any);
  EXPECT_EQ(converted.progress, -1);
  EXPECT_FALSE(devreply::conversionReport("{}").any);

  Json::Value texts;
  texts["begin time"] = "2026-03-04 05:06:07";
  texts["end time"] = "2026-03-04 05:16:07";
  devreply::FileTimes times = devreply::fileTimes(written(texts));
  EXPECT_TRUE(times.any);
  EXPECT_TRUE(times.hasTexts);
  EXPECT_EQ(times.begin, QStringLiteral("2026-03-04 05:06:07"));
  EXPECT_EQ(times.end, QStringLiteral("2026-03-04 05:16:07"));
  Json::Value length;
  // The key is present but null and the length stands in milliseconds: 600500 is ten minutes and
  // half a second.
  length["end time"] = Json::Value::null;
  length["end time millisecond"] = Json::Int64(600500);
  times = devreply::fileTimes(written(length));
  EXPECT_TRUE(times.any);
  EXPECT_FALSE(times.hasTexts) << "a null end time: the length counts";
  EXPECT_EQ(times.endMs, 600500.0);
  // A file's own times in milliseconds since the epoch, whole.
  Json::Value own;
  own["begin time millisecond"] = Json::Int64(1797500000123);
  own["end time millisecond"] = Json::Int64(1797500300456);
  times = devreply::fileTimes(written(own));
  // A double holds whole numbers exactly up to 2^53, about 9.0e15, so a stamp near 1.8e12 keeps
  // its last digit. Comparing as qint64 checks it to the millisecond.
  EXPECT_EQ(qint64(times.beginMs), 1797500000123);
  EXPECT_EQ(qint64(times.endMs), 1797500300456);
  EXPECT_FALSE(devreply::fileTimes(QByteArray()).any);

  // JSON keys are case-sensitive and this block mixes styles: contrast and saturation start in
  // lower case, the other keys with a capital.
  Json::Value colour;
  colour["Chroma"] = 1;
  colour["Brightness"] = 2;
  colour["contrast"] = 3;
  colour["saturation"] = 4;
  colour["DisplayRule"] = 0x15;
  colour["ShowDefault"] = 1;
  colour["Sharpness"] = 7;
  colour["ColorMode"] = 6;
  colour["Gamma"] = 9;
  const devreply::ColourBlock block = devreply::colourBlock(written(colour));
  // Stops here on an invalid block, since the member checks below would then only repeat the same
  // failure.
  ASSERT_TRUE(block.valid);
  EXPECT_EQ(block.chroma, 1);
  EXPECT_EQ(block.brightness, 2);
  EXPECT_EQ(block.contrast, 3);
  EXPECT_EQ(block.saturation, 4);
  EXPECT_EQ(block.displayRule, 0x15);
  EXPECT_EQ(block.showDefault, 1);
  EXPECT_EQ(block.sharpness, 7);
  EXPECT_EQ(block.colourMode, 6);
  EXPECT_EQ(block.gamma, 9);
  EXPECT_TRUE(devreply::colourBlock("{}").valid) << "an empty block is still an answer";
  EXPECT_FALSE(devreply::colourBlock("[1]").valid);

  // An object or a null text gives an empty array instead of an error, so callers can loop over
  // the result directly.
  EXPECT_EQ(devreply::array("[{\"user\":\"admin\"}]").size(), 1);
  EXPECT_TRUE(devreply::array("{}").isEmpty());
  EXPECT_TRUE(devreply::array(nullptr).isEmpty());
}

}  // namespace

// Validity needs a non-empty object: {"ChannelNum": 4} is valid with an empty identifier, but {}
// is not, unlike the colour block above, where {} counts as an answer.
TEST(DevReplies, TheDeviceInformationGivesItsTypeAndP2pIdentifier) {
  Json::Value info;
  info["DeviceType"] = "NVR";
  info["P2pUID"] = "QV1234567890ABCD";
  info["ChannelNum"] = 16;
  devreply::DeviceInfo read = devreply::deviceInfo(written(info).constData());
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.deviceType, QStringLiteral("NVR"));
  EXPECT_EQ(read.p2pUid, QStringLiteral("QV1234567890ABCD"));
  // An answer without the keys is still an answer; nothing or non-JSON is not.
  read = devreply::deviceInfo("{\"ChannelNum\": 4}");
  EXPECT_TRUE(read.valid);
  EXPECT_TRUE(read.p2pUid.isEmpty());
  EXPECT_FALSE(devreply::deviceInfo(nullptr).valid);
  EXPECT_FALSE(devreply::deviceInfo("not json").valid);
  EXPECT_FALSE(devreply::deviceInfo("{}").valid);
}

// The builder and the reader must agree on the same msgType and status: 3 goes in and 3 comes out.
// A message of another type that carries no status reads as -1, which keeps it apart from a status
// of 0.
TEST(DevReplies, TheFtpUpgradeOfferRoundTripsAsADeviceMessage) {
  const QJsonObject message = devreply::ftpUpgradeMessage(3);
  EXPECT_EQ(message.value(QStringLiteral("msgType")).toString(), QStringLiteral("getFtpUpgradeInfo"));
  EXPECT_EQ(devreply::ftpUpgradeStatus(message), 3);
  EXPECT_EQ(devreply::ftpUpgradeStatus(QJsonObject{{"msgType", "AI_addFaces"}}), -1);
}
