// The map object widget offscreen: its drawing (icon by kind and hot spot
// icon, the name whole up to 8 characters and cut after 5 from 9, the four
// corner marks of the selection in the object's colour, black for a colour
// name that is no colour), its presses, and its alarm icons blinking on a
// test clock through the canvas's one blink timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "core/services/QVResourcePaths.h"
#include "core/standins/PageTestHome.h"
#include "emap/EmapManualTicker.h"
#include "emap/EmapTestInput.h"
#include "emap/canvas/QVEmapBlinker.h"
#include "emap/canvas/QVLabelForAlarm.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/data/QVEmapObject.h"

namespace qvtest {
namespace {


QImage areaImage(const Widget_emap_Object& object) {
  return object.drawingArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The drawing area as it should look over its background: the picture in
// the icon's place and the text under it, in the colour, drawn here
// independently.
QImage expectedArea(const QString& picture, const QString& text, const QColor& color, const QWidget& area) {
  QImage image(60, 74, QImage::Format_RGB32);
  image.fill(area.palette().color(QPalette::Window));
  const QFont font = area.font();
  QPainter painter(&image);
  painter.setPen(color);
  painter.setFont(font);
  painter.drawPixmap(QRect(8, 5, 44, 44), QPixmap(pngResUrl(picture, PngSuffix::Append)));
  painter.drawText(QRect(0, 55, 60, 20), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
  painter.end();
  return image;
}

class EmapObjectWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePageTests(); }
  void SetUp() override {
    auto ticker = std::make_unique<EmapManualTicker>();
    clock = ticker.get();
    blinker.setTicker(std::move(ticker));
    record.Name = QStringLiteral("Entrance");
    record.ColorName = QStringLiteral("Blue");
  }

  QVEmapObject record;
  QVEmapBlinker blinker;
  EmapManualTicker* clock = nullptr;
};

TEST_F(EmapObjectWidgetTest, DrawsTheIconOfItsKindAndItsNameWholeOrCut) {
  const struct {
    quint8 type, picType;
    QString name, drawn, picture;
  } cases[] = {
      {0, 0, QStringLiteral("Entrance"), QStringLiteral("Entrance"), QStringLiteral("emap/emap-hotspot")},
      {0, 1, QStringLiteral("Entrance2"), QStringLiteral("Entra..."), QStringLiteral("emap/emap-hotspot_ball")},
      {1, 1, QStringLiteral("Floor 2 stairs"), QStringLiteral("Floor..."), QStringLiteral("emap/emap-hot-region")},
      {1, 0, QStringLiteral("Lobby"), QStringLiteral("Lobby"), QStringLiteral("emap/emap-hot-region")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    record.Type = c.type;
    record.picType = c.picType;
    record.Name = c.name;
    EmapPressCounter canvas(true);
    auto* object = new Widget_emap_Object(&record, &canvas, &blinker);
    canvas.resize(200, 200);
    canvas.show();
    EXPECT_EQ(object->width(), 60);
    EXPECT_EQ(object->height(), 74);
    EXPECT_EQ(object->drawingArea()->toolTip(), c.name);
    const QImage drawn = areaImage(*object);
    EXPECT_EQ(drawn, expectedArea(c.picture, c.drawn, QColor(Qt::blue), *object->drawingArea()));
    // Not vacuous: the whole name or another icon would look different.
    if (c.drawn != c.name) {
      EXPECT_NE(drawn, expectedArea(c.picture, c.name, QColor(Qt::blue), *object->drawingArea()));
    }
    const QString other = c.picture == QLatin1String("emap/emap-hotspot") ? QStringLiteral("emap/emap-hotspot_ball")
                                                                          : QStringLiteral("emap/emap-hotspot");
    EXPECT_NE(drawn, expectedArea(other, c.drawn, QColor(Qt::blue), *object->drawingArea()));
  }
  // The shown name is the widget's, not the record's.
  EmapPressCounter canvas(true);
  Widget_emap_Object object(&record, &canvas, &blinker);
  object.setEmapObjectName(QStringLiteral("Back door"));
  EXPECT_EQ(object.shownName(), QStringLiteral("Back door"));
  EXPECT_EQ(record.Name, QStringLiteral("Lobby"));
  object.setPicType(1);
  EXPECT_EQ(record.picType, 1);
}

TEST_F(EmapObjectWidgetTest, CornerMarksWhileSelectedInTheObjectsColour) {
  record.ColorName = QStringLiteral("RED");
  EmapPressCounter canvas(true);
  Widget_emap_Object object(&record, &canvas, &blinker);
  const QRgb red = qRgb(255, 0, 0);
  const QPoint corners[] = {{10, 0}, {44, 0}, {10, 49}, {44, 49}};
  QImage image = areaImage(object);
  for (const QPoint& c : corners) EXPECT_NE(image.pixel(c), red) << c.x() << "," << c.y();
  object.mousePress();
  image = areaImage(object);
  for (const QPoint& c : corners) {
    SCOPED_TRACE(testing::Message() << c.x() << "," << c.y());
    // The outline of a 5 x 5 square: its four corners, not its middle.
    for (const QPoint& d : {QPoint(0, 0), QPoint(4, 0), QPoint(0, 4), QPoint(4, 4), QPoint(2, 0), QPoint(0, 2)})
      EXPECT_EQ(image.pixel(c + d), red) << "+" << d.x() << "," << d.y();
    EXPECT_NE(image.pixel(c + QPoint(5, 0)), red);
  }
  object.clearMousePress();
  image = areaImage(object);
  for (const QPoint& c : corners) EXPECT_NE(image.pixel(c + QPoint(0, 2)), red);
}

TEST_F(EmapObjectWidgetTest, ColourNames) {
  const struct {
    QString name;
    QColor color;
  } cases[] = {
      {QString(), Qt::black},
      {QStringLiteral("red"), Qt::red},
      {QStringLiteral("RED"), Qt::red},
      {QStringLiteral("Red"), Qt::red},
      {QStringLiteral("#00ff00"), Qt::green},
      // A region's colour stored as the text the operator saw: no colour.
      {QStringLiteral("Rouge vif"), Qt::black},
      {QStringLiteral("#12"), Qt::black},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Widget_emap_Object::colorOfName(c.name), c.color) << c.name.toStdString();
    record.ColorName = c.name;
    EmapPressCounter canvas(true);
    Widget_emap_Object object(&record, &canvas, &blinker);
    EXPECT_EQ(object.paintColor(), c.color) << c.name.toStdString();
  }
}

TEST_F(EmapObjectWidgetTest, PressesAndDoubleClicks) {
  EmapPressCounter canvas(true);
  auto* object = new Widget_emap_Object(&record, &canvas, &blinker);
  QSignalSpy pressed(object, &Widget_emap_Object::eMapObjectPress);
  QSignalSpy doubled(object, &Widget_emap_Object::eMapObjectDBPress);
  emapMouse(object->drawingArea(), QEvent::MouseButtonPress, QPoint(30, 30), Qt::RightButton);
  EXPECT_EQ(pressed.count(), 0);
  EXPECT_EQ(canvas.presses, 1) << "a right press reaches the canvas";
  emapMouse(object->drawingArea(), QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton);
  EXPECT_EQ(pressed.count(), 1);
  EXPECT_EQ(canvas.presses, 1);
  emapMouse(object->drawingArea(), QEvent::MouseButtonDblClick, QPoint(30, 30), Qt::LeftButton);
  EXPECT_EQ(doubled.count(), 1);
  emapMouse(object->drawingArea(), QEvent::MouseButtonDblClick, QPoint(30, 30), Qt::RightButton);
  EXPECT_EQ(doubled.count(), 1);

  // In preview mode a left press clears the alarm lights first; in edit
  // mode it leaves them.
  object->setHotSpotWithLight(0, true);
  emapMouse(object->drawingArea(), QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton);
  EXPECT_FALSE(object->alarmIcon(0)->isHidden());
  EXPECT_TRUE(object->alarmIcon(0)->isBlinking());
  canvas.setProperty("editMode", false);
  emapMouse(object->drawingArea(), QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton);
  EXPECT_EQ(pressed.count(), 3);
  EXPECT_TRUE(object->alarmIcon(0)->isHidden());
  EXPECT_FALSE(object->alarmIcon(0)->isBlinking());
  EXPECT_EQ(object->width(), 60);
}

TEST_F(EmapObjectWidgetTest, AlarmIconsBlinkOnTheCanvasClock) {
  EmapPressCounter canvas(true);
  auto* object = new Widget_emap_Object(&record, &canvas, &blinker);
  canvas.resize(300, 200);
  canvas.show();
  const struct {
    int kind;
    const char* name;
    QPoint at;
  } icons[] = {{0, "m_motion", {60, 0}},  {1, "m_inputIO", {60, 24}},     {9, "m_covered", {60, 48}},
               {8, "m_PIR", {84, 0}},     {4, "m_intelligent", {84, 24}}};
  for (const auto& icon : icons) {
    QVLabelForAlarm* label = object->alarmIcon(icon.kind);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->objectName(), QLatin1String(icon.name));
    EXPECT_EQ(label->pos(), icon.at);
    EXPECT_EQ(label->size(), QSize(24, 24));
    EXPECT_TRUE(label->isHidden());
  }
  EXPECT_FALSE(blinker.isTicking());

  // A motion alarm starts: its icon shows, blinking, and the widget widens.
  object->setHotSpotWithLight(0, true);
  QVLabelForAlarm* motion = object->alarmIcon(0);
  EXPECT_TRUE(motion->isVisible());
  EXPECT_EQ(object->width(), 108);
  EXPECT_EQ(motion->picture(), QVLabelForAlarm::Picture::Shown);
  ASSERT_TRUE(motion->pixmap());
  EXPECT_FALSE(motion->pixmap()->isNull());
  EXPECT_TRUE(blinker.isTicking());
  EXPECT_EQ(clock->interval(), 500);
  const QImage lit = object->grab(QRect(60, 0, 24, 24)).toImage();
  clock->advance(499);
  EXPECT_EQ(motion->picture(), QVLabelForAlarm::Picture::Shown);
  clock->advance(1);
  EXPECT_EQ(motion->picture(), QVLabelForAlarm::Picture::Empty);
  EXPECT_NE(object->grab(QRect(60, 0, 24, 24)).toImage(), lit) << "the icon is gone for 500 ms";
  clock->advance(500);
  EXPECT_EQ(motion->picture(), QVLabelForAlarm::Picture::Shown);
  EXPECT_EQ(object->grab(QRect(60, 0, 24, 24)).toImage(), lit);

  // It ends: the icon stays, empty and still.
  object->setHotSpotWithLight(0, false);
  EXPECT_EQ(motion->picture(), QVLabelForAlarm::Picture::Empty);
  EXPECT_TRUE(motion->isVisible());
  EXPECT_FALSE(motion->isBlinking());
  EXPECT_FALSE(blinker.isTicking());
  clock->advance(2000);
  EXPECT_EQ(motion->picture(), QVLabelForAlarm::Picture::Empty);
  EXPECT_EQ(object->width(), 108);

  // A video loss has no icon but widens the widget too.
  object->setEmapObjectOnly();
  EXPECT_EQ(object->width(), 60);
  object->setHotSpotWithLight(2, true);
  EXPECT_EQ(object->width(), 108);
  for (const auto& icon : icons) EXPECT_TRUE(object->alarmIcon(icon.kind)->isHidden());
  EXPECT_FALSE(blinker.isTicking());

  // Hidden icons blink on unseen; cleared ones stop.
  object->setHotSpotWithLight(8, true);
  object->setEmapObjectOnly();
  EXPECT_TRUE(object->alarmIcon(8)->isHidden());
  EXPECT_TRUE(object->alarmIcon(8)->isBlinking());
  object->clearAlarmLight();
  EXPECT_FALSE(object->alarmIcon(8)->isBlinking());
  EXPECT_EQ(object->alarmIcon(8)->picture(), QVLabelForAlarm::Picture::Empty);
  EXPECT_FALSE(blinker.isTicking());
}

TEST_F(EmapObjectWidgetTest, OneTimerServesEveryIconOfTheCanvas) {
  EmapPressCounter canvas(true);
  std::vector<std::unique_ptr<QVEmapObject>> records;
  std::vector<Widget_emap_Object*> objects;
  for (int i = 0; i < 50; ++i) {
    records.push_back(std::make_unique<QVEmapObject>());
    objects.push_back(new Widget_emap_Object(records.back().get(), &canvas, &blinker));
    objects.back()->setHotSpotWithLight(i % 2 ? 0 : 4, true);
  }
  objects[0]->setHotSpotWithLight(1, true);  // two icons of one object
  EXPECT_EQ(blinker.blinkingCount(), 51);
  EXPECT_EQ(clock->starts, 1) << "one timer, started once";
  clock->advance(500);
  for (Widget_emap_Object* object : objects) {
    const int kind = object == objects[0] ? 4 : (object->alarmIcon(0)->isBlinking() ? 0 : 4);
    EXPECT_EQ(object->alarmIcon(kind)->picture(), QVLabelForAlarm::Picture::Empty);
  }
  // An object that goes takes its icons out of the timer.
  delete objects[1];
  EXPECT_EQ(blinker.blinkingCount(), 50);
  for (size_t i = 2; i < objects.size(); ++i) objects[i]->clearAlarmLight();
  objects[0]->clearAlarmLight();
  EXPECT_EQ(blinker.blinkingCount(), 0);
  EXPECT_FALSE(blinker.isTicking());
}

TEST_F(EmapObjectWidgetTest, IconsOutliveTheBlinkerThatGoesFirst) {
  // As on a canvas: the blink timer is made before the objects, so it goes
  // first when the canvas goes; icons that blinked and icons that never did
  // then go without it.
  auto canvas = std::make_unique<EmapPressCounter>(true);
  auto* first = new QVEmapBlinker(canvas.get());
  auto* object = new Widget_emap_Object(&record, canvas.get(), first);
  object->setHotSpotWithLight(0, true);
  delete first;
  EXPECT_FALSE(object->alarmIcon(0)->isBlinking());
  object->setHotSpotWithLight(1, true);  // no timer: shown, still
  EXPECT_EQ(object->alarmIcon(1)->picture(), QVLabelForAlarm::Picture::Shown);
  canvas.reset();
}

TEST_F(EmapObjectWidgetTest, AWidgetWithoutACanvasBlinkerHasItsOwn) {
  EmapPressCounter canvas(true);
  Widget_emap_Object object(&record, &canvas);
  object.setHotSpotWithLight(9, true);
  EXPECT_TRUE(object.alarmIcon(9)->isBlinking());
  EXPECT_FALSE(blinker.isTicking());
}

}  // namespace
}  // namespace qvtest
