// The fisheye requests of the mouse on a played picture's video area: the
// flag, the position each event carries and the wheel's delta.
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

#include "widgets/video/FisheyeMouse.h"

namespace {

// Builds Qt mouse and wheel events by hand, passes each to mouseRequest with a known pair of
// points and a 400 x 300 area, then parses the returned JSON. The pair is passed in and changed in
// place, so both the reply and the points left behind are checked. Positions are expected as
// fractions of the area, for example (100, 150) as 100 / 400 = 0.25 and 150 / 300 = 0.5.
const QSize kVideo(400, 300);

// The held buttons follow Qt's rule that they describe the state after the event: a press includes
// its button, a release no longer does.
std::unique_ptr<QEvent> mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  return std::make_unique<QMouseEvent>(type, QPointF(at), QPointF(at), button,
                                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                                       Qt::NoModifier);
}

std::unique_ptr<QEvent> wheel(QPoint at, int delta) {
  return std::make_unique<QWheelEvent>(QPointF(at), QPointF(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                       Qt::NoModifier, Qt::NoScrollPhase, false);
}

}  // namespace

TEST(FisheyeMouse, EachEventSendsItsFlagAndPosition) {
  const struct {
    const char* what;
    std::unique_ptr<QEvent> event;
    const char* flag;
    // Where the last position is sent, 0.1 and 0.2 come from the starting point (40, 60): 40 / 400
    // and 60 / 300.
    double x, y;  // expected fractions
    QPoint press, last;  // points after the event
    bool delta;
  } cases[] = {
      {"press: its own position, both points set", mouse(QEvent::MouseButtonPress, {100, 150}), "mouse lbutton down",
       0.25, 0.5, {100, 150}, {100, 150}, false},
      {"right press: the left button's text", mouse(QEvent::MouseButtonPress, {200, 75}, Qt::RightButton),
       "mouse lbutton down", 0.5, 0.25, {200, 75}, {200, 75}, false},
      {"release: the last position, not its own", mouse(QEvent::MouseButtonRelease, {390, 290}), "mouse lbutton up",
       0.1, 0.2, {4, 4}, {40, 60}, false},
      {"left double click", mouse(QEvent::MouseButtonDblClick, {0, 0}), "mouse lbutton dbclick", 0.1, 0.2, {4, 4},
       {40, 60}, false},
      {"right double click", mouse(QEvent::MouseButtonDblClick, {0, 0}, Qt::RightButton), "mouse rbutton dbclick", 0.1,
       0.2, {4, 4}, {40, 60}, false},
      {"middle double click: empty flag", mouse(QEvent::MouseButtonDblClick, {0, 0}, Qt::MiddleButton), "", 0.1, 0.2,
       {4, 4}, {40, 60}, false},
      {"move: its own position becomes the last", mouse(QEvent::MouseMove, {300, 150}, Qt::NoButton), "mouse move",
       0.75, 0.5, {4, 4}, {300, 150}, false},
      {"move outside the area is not clamped", mouse(QEvent::MouseMove, {-40, 600}, Qt::NoButton), "mouse move", -0.1,
       2.0, {4, 4}, {-40, 600}, false},
      {"wheel: the last position and the delta", wheel({390, 290}, -120), "mouse wheel", 0.1, 0.2, {4, 4}, {40, 60},
       true},
  };
  for (const auto& c : cases) {
    // Fresh points for each case keep the cases independent. No event uses (4, 4) or (40, 60), so
    // a result shows which position it was taken from.
    fisheyemouse::MousePoints points{{4, 4}, {40, 60}};
    const QByteArray json = fisheyemouse::mouseRequest(c.event.get(), points, kVideo);
    ASSERT_FALSE(json.isEmpty()) << c.what;
    EXPECT_TRUE(json.contains("\n    ")) << "indented: " << c.what;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(o.value("mouse flag").toString(), QLatin1String(c.flag)) << c.what;
    // toString() also gives an empty text for a missing key, so the middle double click needs this
    // check to prove that the flag is really there.
    EXPECT_TRUE(o.value("mouse flag").isString()) << c.what;
    EXPECT_DOUBLE_EQ(o.value("mouse x").toDouble(), c.x) << c.what;
    EXPECT_DOUBLE_EQ(o.value("mouse y").toDouble(), c.y) << c.what;
    EXPECT_EQ(o.contains("mouse delta"), c.delta) << c.what;
    if (c.delta) {
      EXPECT_EQ(o.value("mouse delta").toInt(), -120) << c.what;
    }
    EXPECT_EQ(points.press, c.press) << c.what;
    EXPECT_EQ(points.last, c.last) << c.what;
  }
}

TEST(FisheyeMouse, OtherEventsAndAnEmptyAreaSendNothing) {
  fisheyemouse::MousePoints points{{4, 4}, {40, 60}};
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(fisheyemouse::mouseRequest(&key, points, kVideo).isEmpty());
  QEvent enter(QEvent::Enter);
  EXPECT_TRUE(fisheyemouse::mouseRequest(&enter, points, kVideo).isEmpty());
  const auto press = mouse(QEvent::MouseButtonPress, {10, 10});
  // One side of zero is enough to make the area empty, and a fraction of that width could not be
  // computed.
  EXPECT_TRUE(fisheyemouse::mouseRequest(press.get(), points, QSize(0, 300)).isEmpty());
  EXPECT_EQ(points.last, QPoint(40, 60)) << "nothing sent, nothing changed";
}
