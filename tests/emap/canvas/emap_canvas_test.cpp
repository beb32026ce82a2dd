// The map canvas offscreen over a database made from default.db, with map
// pictures of numbered squares whose colours name their column and row:
// after zooms (slider, wheel, buttons, fit) and pans (arrows, dragging the
// map) a canvas pixel shows the picture point the view says; drags that
// must pan nothing; objects placed for the view and moved by mouse in edit
// mode only; a map reopened shows the same zoom, view, objects and pixels;
// closing writes the view and only the changed objects, all or nothing
// (sqlite3 triggers count and refuse the writes); an unreadable picture
// leaves an empty canvas that still works.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/standins/PageTestHome.h"
#include "emap/EmapTestInput.h"
#include "emap/EmapTestPicture.h"
#include "emap/canvas/QVEditEmapWidget.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/canvas/Widget_emap_movePanel.h"
#include "emap/canvas/widget_emap_thumbnails_preview.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"
#include "events/EventTypes.h"
#include "support/TempDir.h"
#include "support/qt/SqliteShell.h"
#include "widgets/SSToolButton.h"

namespace qvtest {
namespace {




class EmapCanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePageTests(); }

  // A map of a squares picture of the size, stored in the database.
  std::unique_ptr<QVEmap> addMap(const QSize& size, int square = 50) {
    const QString path = QString::fromStdString(dir.file("map" + std::to_string(++maps) + ".png"));
    EXPECT_TRUE((EmapSquares{size, square}).write(path));
    auto map = std::make_unique<QVEmap>(QStringLiteral("Floor %1").arg(maps), path);
    EXPECT_TRUE(QVEmapTable(db.wrap()).addEmapForPath(map.get()));
    return map;
  }
  quint64 addObject(const QVEmap& map, double x, double y, quint64 channel = 21) {
    QVEmapObject object;
    object.EmapID = map.ID;
    object.ChannelID = channel;
    object.CoordinateX = x;
    object.CoordinateY = y;
    object.Name = QStringLiteral("Cam %1").arg(channel);
    EXPECT_TRUE(QVEmapObjectTable(db.wrap()).addEmapObject(&object));
    return object.ID;
  }
  std::unique_ptr<QVEditEmapWidget> open(QVEmap* map, const QSize& size = QSize(600, 400)) {
    auto canvas = std::make_unique<QVEditEmapWidget>(nullptr, db.wrap());
    canvas->resize(size);
    canvas->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    canvas->init(map, size.width(), size.height());
    return canvas;
  }
  // The map as the database holds it.
  std::unique_ptr<QVEmap> reread(quint64 id) {
    DbEventRecorder receiver;
    auto out = std::make_shared<QVEmapList>();
    QVEmapTable(db.wrap()).getEmaps(out, &receiver);
    EXPECT_TRUE(receiver.waitFor(1));
    for (auto& map : *out)
      if (map->ID == id) return std::move(map);
    return nullptr;
  }
  static void expectWindow(const QVEditEmapWidget& canvas, const QRectF& rect, double within = 1e-9) {
    const QRectF& w = canvas.thumbnailsPreview()->viewWindow();
    EXPECT_NEAR(w.x(), rect.x(), within);
    EXPECT_NEAR(w.y(), rect.y(), within);
    EXPECT_NEAR(w.width(), rect.width(), within);
    EXPECT_NEAR(w.height(), rect.height(), within);
  }
  // Canvas points clear of the panel (top left) and the overview (bottom
  // right) whose picture point lies well inside a square: the square each
  // shows must be the square of the point toPicture gives.
  static void expectPicture(QVEditEmapWidget& canvas, const EmapSquares& squares,
                            const std::function<QPointF(QPoint)>& toPicture) {
    const QImage image = canvas.grab().toImage();
    int probes = 0;
    for (int y = 5; y < canvas.height(); y += 23)
      for (int x = 5; x < canvas.width(); x += 29) {
        const QPoint p(x, y);
        if (QRect(0, 0, 110, 270).contains(p) || QRect(canvas.width() - 240, canvas.height() - 190, 240, 190).contains(p))
          continue;
        const QPointF point = toPicture(p);
        const double inX = std::fmod(point.x(), squares.square), inY = std::fmod(point.y(), squares.square);
        // Clear of a square's border and of its number in the top-left corner.
        if (inX < 20 || inX > squares.square - 3 || inY < 20 || inY > squares.square - 3) continue;
        ++probes;
        EXPECT_EQ(EmapSquares::squareOf(image.pixelColor(p)), squares.squareAt(point.x(), point.y()))
            << "canvas " << x << "," << y << " picture " << point.x() << "," << point.y();
      }
    EXPECT_GE(probes, 20);
  }

  TestDatabase db;
  TempDir dir;
  int maps = 0;
};

TEST_F(EmapCanvasTest, ANewMapShowsAtZoomOneFromItsTopLeftOrCentred) {
  const EmapSquares big{QSize(2100, 1800)};
  auto map = addMap(big.size);
  auto canvas = open(map.get());
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 1.0);
  EXPECT_EQ(canvas->movePanel()->getSlider()->value(), 100);
  EXPECT_EQ(canvas->outputRect(), QRectF(0, 0, 600, 400));
  expectWindow(*canvas, QRectF(0, 0, 60, 40));
  EXPECT_EQ(canvas->movePanel()->pos(), QPoint(10, 10));
  EXPECT_EQ(canvas->thumbnailsPreview()->pos(), QPoint(600 - 230, 400 - 180));
  EXPECT_EQ(canvas->objectName(), QStringLiteral("Emap_edit"));
  expectPicture(*canvas, big, [](QPoint p) { return QPointF(p); });

  auto small = addMap(QSize(400, 300));
  auto centred = open(small.get());
  EXPECT_EQ(centred->outputRect(), QRectF(100, 50, 400, 300));
  expectWindow(*centred, QRectF(0, 0, 210, 180));
  const QImage image = centred->grab().toImage();
  EXPECT_EQ(EmapSquares::squareOf(image.pixelColor(130, 300)), QPoint(0, 5));
  EXPECT_EQ(EmapSquares::squareOf(image.pixelColor(90, 300)), QPoint(-1, -1)) << "beside the picture: nothing";
}

TEST_F(EmapCanvasTest, AfterAZoomAndAPanAPixelShowsTheExpectedPicturePoint) {
  // 10 picture pixels per map unit both ways.
  const EmapSquares squares{QSize(2100, 1800)};
  auto map = addMap(squares.size);
  auto canvas = open(map.get());
  // Wheel away from the user: zoom 1.10; the window keeps its corner.
  emapWheel(canvas.get(), 120);
  EXPECT_EQ(canvas->movePanel()->getSlider()->value(), 110);
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 1.1);
  // Two steps right and one down on the panel's arrows: 3 map units each.
  emapClick(canvas->movePanel()->rightButton());
  emapClick(canvas->movePanel()->rightButton());
  emapClick(canvas->movePanel()->downButton());
  expectWindow(*canvas, QRectF(6, 3, 600 * 210 / 2310.0, 400 * 180 / 1980.0));
  // Drag the map up and left by (30, 20): the window follows by the canvas
  // pixels in map units, the picture follows the mouse.
  emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(300, 200));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(285, 190));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(270, 180));
  emapMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(270, 180));
  const double wx = 6 + 30 * (210 / 2310.0), wy = 3 + 20 * (180 / 1980.0);
  expectWindow(*canvas, QRectF(wx, wy, 600 * 210 / 2310.0, 400 * 180 / 1980.0), 1e-9);
  // Canvas pixel p shows picture point (window corner) + p / zoom.
  expectPicture(*canvas, squares, [&](QPoint p) { return QPointF(wx * 10 + p.x() / 1.1, wy * 10 + p.y() / 1.1); });

  // Zoom out on the panel's button to 1.02 (int(1.1 / 1.07 x 100)), then
  // the overview's window is dragged: the canvas follows both.
  emapClick(canvas->movePanel()->smallerButton());
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 1.02);
  const double ww = 600 * 210 / (2100 * 1.02), wh = 400 * 180 / (1800 * 1.02);
  expectWindow(*canvas, QRectF(wx, wy, ww, wh), 1e-9);
  QWidget* area = canvas->thumbnailsPreview()->getFullWidgetWidget();
  emapMouse(area, QEvent::MouseButtonPress, QPoint(20, 20));
  emapMouse(area, QEvent::MouseMove, QPoint(60, 40));
  emapMouse(area, QEvent::MouseButtonRelease, QPoint(60, 40));
  expectWindow(*canvas, QRectF(wx + 40, wy + 20, ww, wh), 1e-9);
  expectPicture(*canvas, squares,
                [&](QPoint p) { return QPointF((wx + 40) * 10 + p.x() / 1.02, (wy + 20) * 10 + p.y() / 1.02); });
}

TEST_F(EmapCanvasTest, ZoomCommandsStepAndClamp) {
  auto map = addMap(QSize(3000, 2000), 100);
  auto canvas = open(map.get());
  EXPECT_DOUBLE_EQ(canvas->comparedRate(), 0.2);
  // The fit rate is below the slider's range: the fit button gives 0.33.
  emapClick(canvas->movePanel()->fullButton());
  EXPECT_EQ(canvas->movePanel()->getSlider()->value(), 33);
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 0.33);
  canvas->smaller();
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 0.33);
  emapWheel(canvas.get(), -120);
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 0.33);
  canvas->movePanel()->getSlider()->setValue(100);
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 1.0);
  // Pan, then zoom in: the shown part keeps its top-left picture point.
  for (int i = 0; i < 4; ++i) canvas->forwordToRight();
  canvas->forwordToDown();
  const QPointF corner = canvas->thumbnailsPreview()->viewWindow().topLeft();
  EXPECT_EQ(corner, QPointF(12, 3));
  canvas->largerres();
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 1.07);
  EXPECT_EQ(canvas->thumbnailsPreview()->viewWindow().topLeft(), corner);
  EXPECT_EQ(canvas->sourceRect().topLeft(), QPointF(12 * 3000 / 210.0, 3 * 2000 / 180.0));
  canvas->movePanel()->getSlider()->setValue(330);
  canvas->largerres();
  emapWheel(canvas.get(), 120);
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 3.3);
  // From 1.00 the wheel gives 1.10.
  canvas->movePanel()->getSlider()->setValue(100);
  emapWheel(canvas.get(), 120);
  EXPECT_DOUBLE_EQ(canvas->zoomRate(), 1.1);
}

TEST_F(EmapCanvasTest, DragsThatPanAndDragsThatDoNot) {
  // 1200 x 1200 at zoom 1 on 600 x 400: a window 105 map units wide.
  auto map = addMap(QSize(1200, 1200));
  auto canvas = open(map.get());
  for (int i = 0; i < 3; ++i) canvas->forwordToRight();
  expectWindow(*canvas, QRectF(9, 0, 105, 60));
  // Right by 30 pixels: the window goes 30 x 105 / 600 = 5.25 units left.
  emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(200, 100));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(230, 100));
  expectWindow(*canvas, QRectF(3.75, 0, 105, 60));
  emapMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(230, 100));

  // A drag that starts on the overview's area pans nothing, also once the
  // mouse has left the area.
  emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(590, 390));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(560, 380));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(300, 100));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(250, 50));
  emapMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(250, 50));
  expectWindow(*canvas, QRectF(3.75, 0, 105, 60));
  // It counts also while the overview is collapsed.
  canvas->thumbnailsPreview()->toggleButton()->click();
  emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(500, 300));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(300, 100));
  expectWindow(*canvas, QRectF(3.75, 0, 105, 60));

  // When the whole picture fits, a drag pans nothing.
  canvas->movePanel()->getSlider()->setValue(33);
  const QRectF whole = canvas->thumbnailsPreview()->viewWindow();
  EXPECT_EQ(whole, QRectF(0, 0, 210, 180));
  emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(200, 100));
  emapMouse(canvas.get(), QEvent::MouseMove, QPoint(250, 150));
  expectWindow(*canvas, whole);
}

TEST_F(EmapCanvasTest, ObjectsArePlacedForTheViewAndMovedByMouseInEditModeOnly) {
  const EmapSquares squares{QSize(2100, 1800)};
  auto map = addMap(squares.size);
  map->ZoomRate = 1.0;  // closed before: the objects and the view come from the row
  map->Width = 60;
  map->Height = 40;
  map->CoordinateX = 5;
  map->CoordinateY = 2;
  ASSERT_TRUE(QVEmapTable(db.wrap()).modifyEmap(*map));
  const quint64 inView = addObject(*map, 35, 22, 21);
  const quint64 outside = addObject(*map, 150, 150, 22);
  auto canvas = open(map.get());
  const QList<Widget_emap_Object*> objects = canvas->objectWidgets();
  ASSERT_EQ(objects.size(), 2);
  EXPECT_EQ(objects[0]->getEmapObject()->ID, inView);
  // (35 - 5) x 600 / 60 - 20 and (22 - 2) x 400 / 40 - 20.
  EXPECT_EQ(objects[0]->pos(), QPoint(280, 180));
  EXPECT_EQ(objects[1]->getEmapObject()->ID, outside);
  EXPECT_EQ(objects[1]->pos(), QPoint(1430, 1460)) << "outside the canvas, not hidden";
  // The object's map point lies 20 pixels inside its widget, on the icon,
  // over the picture point it names.
  EXPECT_EQ(EmapSquares::squareOf(canvas->grab().toImage().pixelColor(300 + 25, 200 + 30)),
            squares.squareAt(350 + 25, 220 + 30));

  // Pressing the object selects it; moving the mouse moves it while over
  // the drawn picture; the release on it writes its position.
  Widget_emap_Object* object = objects[0];
  QSignalSpy buttons(canvas.get(), &QVEditEmapWidget::showEditEmapObjectButton);
  QSignalSpy channels(canvas.get(), &QVEditEmapWidget::pressEmaoObjectReq);
  auto onObject = [&](QEvent::Type type, const QPoint& canvasPoint) {
    emapMouse(object->drawingArea(), type, canvasPoint - object->pos());
  };
  onObject(QEvent::MouseButtonPress, QPoint(300, 200));
  EXPECT_TRUE(object->isPressed());
  EXPECT_EQ(canvas->thumbnailsPreview()->selected(), object);
  ASSERT_EQ(buttons.count(), 1);
  EXPECT_EQ(buttons.at(0).at(1).toInt(), 0);
  EXPECT_EQ(channels.at(0).at(0).toULongLong(), 21u);
  onObject(QEvent::MouseMove, QPoint(400, 150));
  EXPECT_EQ(object->pos(), QPoint(380, 130));
  EXPECT_DOUBLE_EQ(object->getEmapObject()->CoordinateX, 5 + 400 * 60 / 600.0);
  EXPECT_DOUBLE_EQ(object->getEmapObject()->CoordinateY, 2 + 150 * 40 / 400.0);
  onObject(QEvent::MouseMove, QPoint(700, 150));  // beside the picture: stays
  EXPECT_EQ(object->pos(), QPoint(380, 130));
  onObject(QEvent::MouseButtonRelease, QPoint(400, 150));
  const QString row = QStringLiteral("SELECT CoordinateX || ',' || CoordinateY FROM TEmapObject WHERE ID = %1").arg(inView);
  EXPECT_EQ(sqlite3Value(db.path(), row), QStringLiteral("45.0,17.0"));

  // A press on the background clears the selection.
  emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(200, 300));
  EXPECT_FALSE(object->isPressed());
  EXPECT_EQ(canvas->thumbnailsPreview()->selected(), nullptr);
  EXPECT_EQ(buttons.last().at(1).toInt(), -1);
  emapMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(200, 300));

  // In preview mode the object does not move.
  canvas->m_bEditMode = false;
  onObject(QEvent::MouseButtonPress, QPoint(400, 150));
  EXPECT_TRUE(object->isPressed());
  onObject(QEvent::MouseMove, QPoint(250, 250));
  EXPECT_EQ(object->pos(), QPoint(380, 130));
  EXPECT_DOUBLE_EQ(object->getEmapObject()->CoordinateX, 45);

  // Panning moves every object with the picture.
  canvas->forwordToRight();
  EXPECT_EQ(object->pos(), QPoint(380 - 30, 130));
}

TEST_F(EmapCanvasTest, AMapReopenedShowsTheSameZoomViewAndObjects) {
  auto map = addMap(QSize(2100, 1800));
  addObject(*map, 20, 15, 21);
  addObject(*map, 40, 30, 22);
  addObject(*map, 100, 100, 23);
  QList<QPoint> places;
  QImage shown;
  {
    auto canvas = open(map.get());
    ASSERT_EQ(canvas->objectWidgets().size(), 3) << "the objects of a map never closed show too";
    emapWheel(canvas.get(), 120);
    emapWheel(canvas.get(), 120);
    for (int i = 0; i < 5; ++i) canvas->forwordToRight();
    canvas->forwordToDown();
    emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(300, 300));
    emapMouse(canvas.get(), QEvent::MouseMove, QPoint(283, 291));
    emapMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(283, 291));
    // One object moved, its row written on release; one moved and released
    // beside every object, so only the close writes it.
    Widget_emap_Object* first = canvas->objectWidgets()[0];
    Widget_emap_Object* second = canvas->objectWidgets()[1];
    emapMouse(first->drawingArea(), QEvent::MouseButtonPress, QPoint(20, 20));
    emapMouse(first->drawingArea(), QEvent::MouseMove, QPoint(250, 160) - first->pos());
    emapMouse(first->drawingArea(), QEvent::MouseButtonRelease, QPoint(250, 160) - first->pos());
    emapMouse(second->drawingArea(), QEvent::MouseButtonPress, QPoint(20, 20));
    emapMouse(second->drawingArea(), QEvent::MouseMove, QPoint(450, 170) - second->pos());
    emapMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(150, 350));
    emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(150, 350));  // nothing selected
    emapMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(150, 350));
    for (Widget_emap_Object* object : canvas->objectWidgets()) places << object->pos();
    shown = canvas->grab().toImage();
  }
  // The row holds what the canvas showed.
  const std::unique_ptr<QVEmap> stored = reread(map->ID);
  ASSERT_TRUE(stored);
  EXPECT_DOUBLE_EQ(stored->ZoomRate, 1.21);
  EXPECT_DOUBLE_EQ(stored->CoordinateX, map->CoordinateX);
  EXPECT_GT(stored->CoordinateX, 15);
  EXPECT_GT(stored->CoordinateY, 3);
  EXPECT_DOUBLE_EQ(stored->Width, 600 * 210 / (2100 * 1.21));

  auto again = open(stored.get());
  EXPECT_DOUBLE_EQ(again->zoomRate(), 1.21);
  EXPECT_EQ(again->movePanel()->getSlider()->value(), 121);
  expectWindow(*again, QRectF(map->CoordinateX, map->CoordinateY, map->Width, map->Height));
  QList<QPoint> placesAgain;
  for (Widget_emap_Object* object : again->objectWidgets()) placesAgain << object->pos();
  EXPECT_EQ(placesAgain, places);
  EXPECT_TRUE(again->grab().toImage() == shown) << "the same pixels";
}

TEST_F(EmapCanvasTest, ClosingWritesTheViewAndOnlyTheChangedObjectsAllOrNothing) {
  auto map = addMap(QSize(2100, 1800));
  map->ZoomRate = 1.0;
  map->Width = 60;
  map->Height = 40;
  ASSERT_TRUE(QVEmapTable(db.wrap()).modifyEmap(*map));
  QList<quint64> ids;
  for (int i = 0; i < 4; ++i) ids << addObject(*map, 10 + i * 10, 10, 21 + i);
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral(
                                   "CREATE TABLE Writes(what TEXT, id INTEGER);"
                                   "CREATE TRIGGER MapWrites AFTER UPDATE ON TEmap BEGIN INSERT INTO Writes VALUES('map', NEW.ID); END;"
                                   "CREATE TRIGGER ObjectWrites AFTER UPDATE ON TEmapObject BEGIN "
                                   "INSERT INTO Writes VALUES('object', NEW.ID); END;"))
                .exitCode,
            0);
  const QString writes = QStringLiteral("SELECT group_concat(what || id, ' ') FROM Writes");
  auto moveWithoutWriting = [](QVEditEmapWidget& canvas, int index, const QPoint& to) {
    Widget_emap_Object* object = canvas.objectWidgets()[index];
    emapMouse(object->drawingArea(), QEvent::MouseButtonPress, QPoint(20, 20));
    emapMouse(object->drawingArea(), QEvent::MouseMove, to - object->pos());
    emapMouse(&canvas, QEvent::MouseButtonRelease, QPoint(590, 10));  // on no object
  };
  {
    auto canvas = open(map.get());
    moveWithoutWriting(*canvas, 2, QPoint(400, 300));
    canvas->forwordToDown();
    EXPECT_EQ(sqlite3Value(db.path(), writes), QString()) << "nothing written before the close";
  }
  EXPECT_EQ(sqlite3Value(db.path(), writes), QStringLiteral("map%1 object%2").arg(map->ID).arg(ids[2]));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT CoordinateY FROM TEmap WHERE ID = %1").arg(map->ID)),
            QStringLiteral("3.0"));

  // A write that fails takes the others back with it.
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("DELETE FROM Writes; CREATE TRIGGER Refuse BEFORE UPDATE ON TEmapObject "
                                              "WHEN NEW.ID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                                   .arg(ids[3]))
                .exitCode,
            0);
  {
    std::unique_ptr<QVEmap> stored = reread(map->ID);
    auto canvas = open(stored.get());
    moveWithoutWriting(*canvas, 1, QPoint(300, 250));
    moveWithoutWriting(*canvas, 3, QPoint(350, 250));
    canvas->forwordToDown();
  }
  EXPECT_EQ(sqlite3Value(db.path(), writes), QString());
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT CoordinateY FROM TEmap WHERE ID = %1").arg(map->ID)),
            QStringLiteral("3.0"));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT CoordinateX FROM TEmapObject WHERE ID = %1").arg(ids[1])),
            QStringLiteral("20.0"));
}

TEST_F(EmapCanvasTest, AnUnreadablePictureLeavesAnEmptyCanvasThatStillWorks) {
  const QString notAPicture = QString::fromStdString(dir.file("broken.png"));
  QFile file(notAPicture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is no picture");
  file.close();
  for (const QString& path : {notAPicture, QString::fromStdString(dir.file("missing.png"))}) {
    SCOPED_TRACE(path.toStdString());
    QVEmap map(QStringLiteral("Broken"), path);
    ASSERT_TRUE(QVEmapTable(db.wrap()).addEmapForPath(&map));
    // Saved with a zoom but a window of no size, as a row written elsewhere.
    map.ZoomRate = 1.5;
    ASSERT_TRUE(QVEmapTable(db.wrap()).modifyEmap(map));
    addObject(map, 105, 90, 21);
    {
      auto canvas = open(&map);
      EXPECT_TRUE(canvas->picture().isNull());
      EXPECT_EQ(canvas->comparedRate(), 0);
      EXPECT_TRUE(canvas->outputRect().isEmpty());
      expectWindow(*canvas, QRectF(0, 0, 210, 180));
      ASSERT_EQ(canvas->objectWidgets().size(), 1);
      EXPECT_EQ(canvas->objectWidgets()[0]->pos(), QPoint(280, 180)) << "placed at the canvas's middle";
      const QImage before = canvas->grab(QRect(150, 150, 100, 50)).toImage();
      emapClick(canvas->movePanel()->fullButton());
      EXPECT_DOUBLE_EQ(canvas->zoomRate(), 0.33);
      emapWheel(canvas.get(), 120);
      canvas->largerres();
      canvas->forwordToRight();
      emapMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(200, 100));
      emapMouse(canvas.get(), QEvent::MouseMove, QPoint(250, 150));
      expectWindow(*canvas, QRectF(0, 0, 210, 180));
      EXPECT_EQ(canvas->grab(QRect(150, 150, 100, 50)).toImage(), before) << "nothing drawn";
    }
    const std::unique_ptr<QVEmap> stored = reread(map.ID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Width, 210);
    EXPECT_TRUE(std::isfinite(stored->ZoomRate));
  }
}

}  // namespace
}  // namespace qvtest
