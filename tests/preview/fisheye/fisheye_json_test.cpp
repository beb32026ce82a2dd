// The fisheye window's JSON texts as tables: the preview start by stream
// type, the mouse actions as fractions of the picture, and the PTZ requests
// of its panel to the dewarped view.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "preview/fisheye/FisheyeRequestJson.h"

namespace {

// A syntax error fails the test but does not end it: the caller goes on with an empty object.
QJsonObject parse(const QByteArray& text) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
  return doc.object();
}

}  // namespace

TEST(FisheyeJson, PreviewNamesTheStreamByItsType) {
  // An unknown type such as 3 or 77 still yields all three keys, with an empty stream name.
  const struct {
    quint64 type;
    const char* stream;
  } cases[] = {{0, "main stream"}, {1, "sub stream"}, {2, "mobile stream"}, {3, ""}, {77, ""}};
  for (const auto& c : cases) {
    const QByteArray text = fisheyejson::preview(5, c.type);
    EXPECT_FALSE(text.contains('\n')) << "compact";
    const QJsonObject o = parse(text);
    EXPECT_EQ(o.size(), 3);
    // The fallback -1, like the false for the last key, differs from the expected value, so a
    // missing key cannot pass as a match.
    EXPECT_EQ(o.value("channel").toInt(-1), 5);
    EXPECT_EQ(o.value("stream type").toString(), c.stream) << c.type;
    EXPECT_EQ(o.value("auto connect").toBool(false), true);
  }
}

// The fractions are divided as float and then widened to double. 71 / 710 in float is not the
// double 0.1, and EXPECT_DOUBLE_EQ would tell them apart, so the table repeats the float division
// wherever the result is not exact.
TEST(FisheyeJson, MouseActionsSendTheirFlagAndThePointAsFractions) {
  using A = fisheyejson::MouseAction;
  const QSize widget(800, 710);
  const struct {
    A action;
    const char* flag;  // null: no flag
    QPoint point;
    double x, y;
  } cases[] = {
      {A::Press, "mouse lbutton down", {400, 355}, 0.5, 0.5},
      {A::Release, "mouse lbutton up", {400, 355}, 0.5, 0.5},
      {A::LeftDoubleClick, "mouse lbutton dbclick", {0, 0}, 0.0, 0.0},
      {A::RightDoubleClick, "mouse rbutton dbclick", {800, 710}, 1.0, 1.0},
      {A::OtherDoubleClick, nullptr, {200, 71}, 0.25, double(71.f / 710.f)},
      {A::Move, "mouse move", {600, 177}, 0.75, double(177.f / 710.f)},
  };
  for (const auto& c : cases) {
    const QByteArray text = fisheyejson::mouse(c.action, c.point, widget);
    SCOPED_TRACE(text.constData());
    EXPECT_FALSE(text.contains('\n'));
    const QJsonObject o = parse(text);
    // A double click of another button leaves the key out altogether; an empty flag string would
    // fail here.
    if (c.flag) {
      EXPECT_EQ(o.value("mouse flag").toString(), c.flag);
    } else {
      EXPECT_FALSE(o.contains("mouse flag"));
    }
    // The fallback -1 lies outside the range 0 to 1, so a missing coordinate fails even where 0.0
    // is expected.
    EXPECT_DOUBLE_EQ(o.value("mouse x").toDouble(-1), c.x);
    EXPECT_DOUBLE_EQ(o.value("mouse y").toDouble(-1), c.y);
    EXPECT_FALSE(o.contains("mouse delta")) << "only the wheel has a delta";
  }
  // A notch away from the user, at the last point.
  const QJsonObject wheel = parse(fisheyejson::mouse(A::Wheel, {400, 355}, widget, 120));
  EXPECT_EQ(wheel.value("mouse flag").toString(), "mouse wheel");
  EXPECT_EQ(wheel.value("mouse delta").toInt(), 120);
  EXPECT_DOUBLE_EQ(wheel.value("mouse x").toDouble(), 0.5);
  // The delta is passed on with its sign and in full: two notches towards the user stay -240.
  EXPECT_EQ(parse(fisheyejson::mouse(A::Wheel, {1, 1}, widget, -240)).value("mouse delta").toInt(), -240);
  // A widget without a size gives no fractions, so nothing is sent.
  EXPECT_TRUE(fisheyejson::mouse(A::Press, {1, 1}, QSize(0, 710)).isEmpty());
}

TEST(FisheyeJson, PtzRequestsNameTheOperationOfTheirType) {
  const char* operations[] = {"up",      "up right",  "right",      "down right", "auto scan",
                              "down",    "down left", "left",       "up left",    "zoom in",
                              "zoom out", "focus near", "focus far", "iris open",  "iris close"};
  // Types count from 1 and the table from 0. Type 10, for example, is even and gives "zoom in",
  // "start" and speed 30; type 9 gives "auto scan", "stop" and 27.
  for (int type = 1; type <= 15; ++type) {
    const QJsonObject o = parse(fisheyejson::ptz(type, type % 2 == 0, type * 3));
    EXPECT_EQ(o.size(), 3);
    EXPECT_EQ(o.value("operation").toString(), operations[type - 1]) << type;
    EXPECT_EQ(o.value("flag").toString(), type % 2 == 0 ? "start" : "stop");
    EXPECT_EQ(o.value("speed").toInt(), type * 3);
  }
  // The PTZ text is indented, unlike the preview and mouse texts, so the line breaks are checked
  // before parsing hides them.
  const QByteArray zoomIn = fisheyejson::ptz(10, true, 50);
  EXPECT_TRUE(zoomIn.contains('\n')) << "indented";
  EXPECT_EQ(parse(zoomIn), (QJsonObject{{"flag", "start"}, {"operation", "zoom in"}, {"speed", 50}}));
  // Only 1 to 15 have an operation. Any other type gives an empty text, which the caller can take
  // as nothing to send.
  for (int type : {0, 16, 17, 18, -1}) EXPECT_TRUE(fisheyejson::ptz(type, true, 50).isEmpty()) << type;
}
