// The JSON texts of the live view's PTZ commands: every operation of the
// three tables, the refused operation numbers, and the cruise speed under
// both keys.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "preview/ptz/PtzRequestJson.h"

namespace {

// The checks are EXPECTs, so a bad text is recorded as a failure and the caller still gets an
// object, an empty one when the text did not parse. An empty text counts as a parse error here, so
// refused commands are tested with isEmpty() instead.
QJsonObject parsed(const QByteArray& text) {
  EXPECT_FALSE(text.contains('\n')) << "one line";
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
  return doc.object();
}

}  // namespace

TEST(PtzJson, NormalCommandsCarryTheOperationOfTheirNumber) {
  // Order matters: entry type - 1 belongs to operation number type, so 10 must give operations[9],
  // "zoom in".
  const char* const operations[] = {"up",        "up right",  "right",    "down right", "auto scan",
                                    "down",      "down left", "left",     "up left",    "zoom in",
                                    "zoom out",  "focus near", "focus far", "iris open", "iris close"};
  for (int type = 1; type <= 15; ++type) {
    SCOPED_TRACE(type);
    const QJsonObject start = parsed(ptzjson::normal(7, type, true, 50));
    // Comparing whole objects also fails on an extra or missing key; key order does not matter.
    EXPECT_EQ(start, (QJsonObject{{"ptz type", "normal"},
                                  {"channel", 7},
                                  {"operation", operations[type - 1]},
                                  {"flag", "start"},
                                  {"speed", 50}}));
    EXPECT_EQ(parsed(ptzjson::normal(7, type, false, 0)).value("flag").toString(), "stop");
  }
  // 0 and 16 lie just outside the accepted 1 to 15; 16 and 18 are valid only as preset operations.
  for (int type : {0, -1, 16, 18, 100}) EXPECT_TRUE(ptzjson::normal(7, type, true, 50).isEmpty()) << type;
}

// Operations 16, 17 and 18 are set, clear and call. The index stays zero-based: row 4 is sent as
// 4, not as preset number 5.
TEST(PtzJson, PresetsSendTheRowAsIndex) {
  EXPECT_EQ(parsed(ptzjson::preset(2, 0, 16)),
            (QJsonObject{{"ptz type", "preset"}, {"channel", 2}, {"operation", "set"}, {"index", 0}}));
  EXPECT_EQ(parsed(ptzjson::preset(2, 254, 17)).value("operation").toString(), "clear");
  EXPECT_EQ(parsed(ptzjson::preset(2, 254, 17)).value("index").toInt(), 254);
  EXPECT_EQ(parsed(ptzjson::preset(2, 4, 18)).value("operation").toString(), "call");
  for (int type : {1, 15, 19, 0}) EXPECT_TRUE(ptzjson::preset(2, 4, type).isEmpty()) << type;
}

// "no" is expected as 1 although no argument supplies it.
TEST(PtzJson, TheCruiseSpeedGoesUnderBothKeys) {
  EXPECT_EQ(parsed(ptzjson::cruise(3, 3, true, 50)), (QJsonObject{{"ptz type", "cruise"},
                                                                  {"channel", 3},
                                                                  {"flag", "start"},
                                                                  {"line speed", 50},
                                                                  {"speed", 50},
                                                                  {"time", 3},
                                                                  {"no", 1}}));
  EXPECT_EQ(parsed(ptzjson::cruise(3, 255, false, 0)).value("flag").toString(), "stop");
}

TEST(PtzJson, LargeChannelNumbersStayWholeNumbers) {
  // The raw text is searched because a parsed value would hide a form such as 287.0; the match
  // also needs compact output, without a space after the colon.
  const QByteArray text = ptzjson::normal(287, 1, true, 100);
  EXPECT_TRUE(text.contains("\"channel\":287")) << text.constData();
}
