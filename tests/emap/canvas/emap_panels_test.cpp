// The pan and zoom panel and the map overview offscreen: a held step button
// repeats every 150 ms on a test clock, the fit button and a double click
// step once, the slider takes zoom x 100 within 33 to 330; the overview's
// view window is dragged within the picture area (not while it covers the
// panel, when presses go on to the canvas), the area collapses and expands,
// and an object's position is written only for offsets inside the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/standins/PageTestHome.h"
#include "emap/EmapManualTicker.h"
#include "emap/EmapTestInput.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/canvas/Widget_emap_movePanel.h"
#include "emap/canvas/widget_emap_thumbnails_preview.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"
#include "support/qt/SqliteShell.h"
#include "widgets/SSToolButton.h"

namespace qvtest {
namespace {


// The panel runs on a hand-driven ticker instead of real time, so the tests advance the clock by
// exact milliseconds and count the signals that come out.
class EmapMovePanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePageTests(); }
  void SetUp() override {
    auto ticker = std::make_unique<EmapManualTicker>();
    // The plain pointer has to be taken before the move, which empties the unique pointer. The
    // panel owns the ticker from then on, so clock is only good while the panel keeps it.
    clock = ticker.get();
    panel.setTicker(std::move(ticker));
  }
  Widget_emap_movePanel panel;
  EmapManualTicker* clock = nullptr;
};

TEST_F(EmapMovePanelTest, TheFormAsThePageExpectsIt) {
  EXPECT_EQ(panel.size(), QSize(90, 250));
  for (SSToolButton* button : {panel.upButton(), panel.leftButton(), panel.fullButton(), panel.rightButton(),
                               panel.downButton(), panel.largerButton(), panel.smallerButton()}) {
    EXPECT_EQ(button->objectName(), QStringLiteral("emapmovepanelbutton"));
    EXPECT_EQ(button->size(), QSize(25, 25));
  }
  QSlider* slider = panel.getSlider();
  EXPECT_EQ(slider->objectName(), QStringLiteral("movePanelSlider"));
  // The range is a zoom of 0.33 to 3.3 times 100.
  EXPECT_EQ(slider->minimum(), 33);
  EXPECT_EQ(slider->maximum(), 330);
  EXPECT_EQ(slider->orientation(), Qt::Vertical);
  EXPECT_EQ(slider->focusPolicy(), Qt::NoFocus);
}

TEST_F(EmapMovePanelTest, AHeldButtonRepeatsEvery150Ms) {
  const struct {
    SSToolButton* button;
    // Signals are held as member pointers so that one loop can spy on all six repeating buttons;
    // the fit button does not repeat and has its own test.
    void (Widget_emap_movePanel::*signal)();
  } buttons[] = {{panel.upButton(), &Widget_emap_movePanel::forwordToUp},
                 {panel.leftButton(), &Widget_emap_movePanel::forwordToLeft},
                 {panel.rightButton(), &Widget_emap_movePanel::forwordToRight},
                 {panel.downButton(), &Widget_emap_movePanel::forwordToDown},
                 {panel.largerButton(), &Widget_emap_movePanel::larger},
                 {panel.smallerButton(), &Widget_emap_movePanel::smaller}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button->objectName().toStdString());
    QSignalSpy steps(&panel, b.signal);
    // A short click: one step.
    emapMouse(b.button, QEvent::MouseButtonPress, QPoint(5, 5));
    // The step comes with the press itself, before any tick and without waiting for the release.
    EXPECT_EQ(steps.count(), 1);
    emapMouse(b.button, QEvent::MouseButtonRelease, QPoint(5, 5));
    clock->advance(1000);
    EXPECT_EQ(steps.count(), 1);
    // Held for a second: the first step at once and six more.
    emapMouse(b.button, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(clock->interval(), 150);
    clock->advance(149);
    EXPECT_EQ(steps.count(), 2);
    // 149 + 851 makes 1000 ms since the press, with ticks at 150, 300, 450, 600, 750 and 900: six
    // steps on top of the short click's one and this press's first.
    clock->advance(851);
    EXPECT_EQ(steps.count(), 2 + 6);
    emapMouse(b.button, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_FALSE(clock->isActive());
    clock->advance(1000);
    EXPECT_EQ(steps.count(), 8);
  }
  // A double click steps once: its second press is a double-click event.
  QSignalSpy up(&panel, &Widget_emap_movePanel::forwordToUp);
  emapMouse(panel.upButton(), QEvent::MouseButtonPress, QPoint(5, 5));
  emapMouse(panel.upButton(), QEvent::MouseButtonRelease, QPoint(5, 5));
  emapMouse(panel.upButton(), QEvent::MouseButtonDblClick, QPoint(5, 5));
  emapMouse(panel.upButton(), QEvent::MouseButtonRelease, QPoint(5, 5));
  clock->advance(1000);
  EXPECT_EQ(up.count(), 1);
  // A press on another button while one is held: that one repeats.
  QSignalSpy down(&panel, &Widget_emap_movePanel::forwordToDown);
  emapMouse(panel.upButton(), QEvent::MouseButtonPress, QPoint(5, 5));
  emapMouse(panel.downButton(), QEvent::MouseButtonPress, QPoint(5, 5));
  // Each press steps at once, so up stands at 2 and down at 1. The ticks at 150 and 300 ms then go
  // to the down button alone, which brings it to 3.
  clock->advance(300);
  EXPECT_EQ(up.count(), 2);
  EXPECT_EQ(down.count(), 3);
  emapMouse(panel.upButton(), QEvent::MouseButtonRelease, QPoint(5, 5));
  // The release came from the up button, not from the one repeating, and still ends the repeat:
  // down stays at 3.
  clock->advance(300);
  EXPECT_EQ(down.count(), 3);
}

TEST_F(EmapMovePanelTest, TheFitButtonActsOnceOnItsClick) {
  QSignalSpy fit(&panel, &Widget_emap_movePanel::fullScreen);
  panel.show();
  panel.fullButton()->click();
  EXPECT_EQ(fit.count(), 1);
  EXPECT_FALSE(clock->isActive());
  clock->advance(1000);
  EXPECT_EQ(fit.count(), 1);
}

TEST_F(EmapMovePanelTest, SliderValuesAreTheZoomTimes100WithinItsRange) {
  QSignalSpy changes(&panel, &Widget_emap_movePanel::valueChangedReq);
  const struct {
    double zoom;
    int value;
  } cases[] = {{0.2, 33}, {1.999, 199}, {1.0, 100}, {3.3, 330}, {5.0, 330}, {0.33, 33}};
  // The product is cut off, not rounded: 1.999 gives 199.9 and so 199. It is then held to the
  // range, so 0.2 gives 20 and ends at 33, while 5.0 gives 500 and ends at 330.
  for (const auto& c : cases) {
    panel.setSliderValue(c.zoom);
    EXPECT_EQ(panel.getSlider()->value(), c.value) << c.zoom;
  }
  // Only real changes are reported (the slider starts at 33): 199, 100,
  // 330, 33.
  ASSERT_EQ(changes.count(), 4);
  EXPECT_EQ(changes.at(0).at(0).toInt(), 199);
}

// The canvas is the overview's parent and deletes it, so the fixture does not. db is declared
// before canvas and therefore outlives both.
class EmapOverviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePageTests(); }
  void SetUp() override {
    overview = new widget_emap_thumbnails_preview(&canvas, db.wrap());
    canvas.resize(400, 300);
    // With its size of 230 x 180 this puts the overview into the bottom right corner of the 400 x
    // 300 canvas. It is made before the canvas is shown, so it becomes visible along with it.
    overview->move(170, 120);
    canvas.show();
  }
  QWidget* area() const { return overview->getFullWidgetWidget(); }
  void expectWindow(const QRectF& rect) const {
    const QRectF& w = overview->viewWindow();
    EXPECT_DOUBLE_EQ(w.x(), rect.x());
    EXPECT_DOUBLE_EQ(w.y(), rect.y());
    EXPECT_DOUBLE_EQ(w.width(), rect.width());
    EXPECT_DOUBLE_EQ(w.height(), rect.height());
  }

  TestDatabase db;
  EmapPressCounter canvas;
  widget_emap_thumbnails_preview* overview = nullptr;
};

TEST_F(EmapOverviewTest, AFreshWindowCoversThePanelAndPassesPressesOn) {
  EXPECT_EQ(overview->size(), QSize(230, 180));
  EXPECT_EQ(area()->size(), QSize(210, 180));
  EXPECT_EQ(overview->toggleButton()->objectName(), QStringLiteral("emapHideShowBtn"));
  QVEmap map(QStringLiteral("Hall"), QStringLiteral("/no/such/picture.png"));
  overview->init(&map);
  // The picture does not exist, and the window takes in the whole 230 x 180 panel, which is wider
  // than the 210 pixel area. There is nowhere to drag it, so the move below must leave it alone.
  expectWindow(QRectF(0, 0, 230, 180));
  emapMouse(area(), QEvent::MouseButtonPress, QPoint(50, 50));
  EXPECT_EQ(canvas.presses, 1) << "the press went on to the canvas";
  emapMouse(area(), QEvent::MouseMove, QPoint(60, 60));
  expectWindow(QRectF(0, 0, 230, 180));
}

TEST_F(EmapOverviewTest, TheWindowIsDraggedWithinTheArea) {
  // The arguments are width, height, x and y, while the rectangle checked next starts with x and
  // y.
  overview->setInputParam(105, 60, 0, 0);
  expectWindow(QRectF(0, 0, 105, 60));
  QSignalSpy updates(overview, &widget_emap_thumbnails_preview::updateEditEmapRequest);
  emapMouse(area(), QEvent::MouseButtonPress, QPoint(50, 30));
  EXPECT_EQ(canvas.presses, 0) << "a press in the window is the overview's";
  emapMouse(area(), QEvent::MouseMove, QPoint(60, 35));
  expectWindow(QRectF(10, 5, 105, 60));
  EXPECT_EQ(updates.count(), 1);
  // Steps count from the last mouse position, not from the press: (60, 35) to (110, 40) adds 50
  // and 5 to the window's corner at (10, 5).
  emapMouse(area(), QEvent::MouseMove, QPoint(110, 40));
  expectWindow(QRectF(60, 10, 105, 60));
  // Against the right edge: the horizontal step is dropped, the vertical
  // one taken.
  emapMouse(area(), QEvent::MouseMove, QPoint(160, 45));
  // Another 50 to the right would put the right edge at 110 + 105 = 215, past the area's 210. The
  // whole step is dropped, so x stays at 60 and does not go on to the edge.
  expectWindow(QRectF(60, 15, 105, 60));
  // A move outside the window does nothing.
  emapMouse(area(), QEvent::MouseMove, QPoint(5, 170));
  // The window now spans x 60 to 165 and y 15 to 75, so (5, 170) is well outside it.
  expectWindow(QRectF(60, 15, 105, 60));
  // A press outside the window goes on to the canvas.
  emapMouse(area(), QEvent::MouseButtonPress, QPoint(5, 170));
  EXPECT_EQ(canvas.presses, 1);
}

TEST_F(EmapOverviewTest, TheToggleCollapsesAndExpandsTheArea) {
  EXPECT_TRUE(area()->isVisible());
  overview->toggleButton()->click();
  EXPECT_FALSE(area()->isVisible());
  EXPECT_EQ(overview->size(), QSize(230, 180));
  // Kept as an image so that the icons can be compared by their pixels further down.
  const QImage collapsedIcon = overview->toggleButton()->icon().pixmap(15, 44).toImage();
  overview->setInputParam(50, 40, 3, 0);  // the window still follows
  expectWindow(QRectF(3, 0, 50, 40));
  overview->toggleButton()->click();
  EXPECT_TRUE(area()->isVisible());
  EXPECT_NE(overview->toggleButton()->icon().pixmap(15, 44).toImage(), collapsedIcon);
  // The icon follows the area, whatever the checked state says.
  overview->toggleButton()->setChecked(false);
  // Whatever its name suggests, the call with true leaves the area hidden. The button was
  // unchecked just before, so the collapsed icon cannot come from its checked state.
  overview->showPanel(true);
  EXPECT_FALSE(area()->isVisible());
  EXPECT_EQ(overview->toggleButton()->icon().pixmap(15, 44).toImage(), collapsedIcon);
}

TEST_F(EmapOverviewTest, AnObjectsPositionIsWrittenOnlyForOffsetsInsideTheWindow) {
  QVEmap map(QStringLiteral("Hall"), QStringLiteral("/maps/hall.png"));
  ASSERT_TRUE(QVEmapTable(db.wrap()).addEmapForPath(&map));
  QVEmapObject record;
  record.EmapID = map.ID;
  record.ChannelID = 21;
  record.CoordinateX = 7;
  record.CoordinateY = 8;
  ASSERT_TRUE(QVEmapObjectTable(db.wrap()).addEmapObject(&record));
  // The object refers to the record, so the record is declared first and outlives it. The object
  // is a local with the canvas as parent: it is destroyed first and leaves the canvas's children,
  // so it is not deleted twice.
  Widget_emap_Object object(&record, &canvas);
  overview->setViewWindow(QRectF(40, 30, 100, 80));
  QSignalSpy stored(overview, &widget_emap_thumbnails_preview::objectStored);
  auto rowAt = [&](double x, double y) {
    return sqlite3Value(db.path(), QStringLiteral("SELECT abs(CoordinateX - %1) < 1e-9 AND abs(CoordinateY - %2) < 1e-9 "
                                                  "FROM TEmapObject WHERE ID = %3")
                                       .arg(x)
                                       .arg(y)
                                       .arg(record.ID)) == QLatin1String("1");
  };
  // The stored position is the window's corner plus the offset: (12.5, 0) in a window at (40, 30)
  // gives (52.5, 30). A zero y is fine beside a positive x, but (0, 0) is refused, and so are
  // negatives as small as -1e-15.
  const struct {
    double x, y;
    bool written;
  } cases[] = {{0, 0, false}, {-1, 5, false}, {5, -1e-13, false}, {1e-15, -1e-15, false}, {12.5, 0, true}, {3, 4, true}};
  // The refused cases have to come before the written ones: they check that the row still holds
  // its first position (7, 8), which the first written case replaces.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const int before = stored.count();
    overview->saveEmapobjectPos(c.x, c.y, &object);
    EXPECT_EQ(stored.count() - before, c.written ? 1 : 0);
    if (c.written) {
      EXPECT_TRUE(rowAt(40 + c.x, 30 + c.y));
    } else {
      EXPECT_TRUE(rowAt(7, 8)) << "the row is as it was";
    }
  }
  overview->saveEmapobjectPos(1, 1, nullptr);  // no object: nothing
}

}  // namespace
}  // namespace qvtest
