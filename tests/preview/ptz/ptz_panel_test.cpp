// The direction disc and the PTZ panel as widgets: presses and releases on
// the disc, the shared auto-scan toggle, the speed slider and its buttons,
// the zoom, focus and iris buttons, the preset table and its buttons, the
// cruise buttons, and screenshots of the panel under artifacts/preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "preview/PreviewTestSupport.h"
#include "preview/ptz/PTZControlWidget.h"
#include "preview/ptz/PTZPushButton.h"
#include "support/qt/ModalAnswers.h"

namespace {

// Runs each test on a bare disc of 144 by 144 pixels, so its centre is (72, 72). The points used
// are read from there: (140, 72) is the right sector 3, (72, 10) the upper sector 1, and (72, 72)
// the centre, operation 5.
class PtzDisc : public ::testing::Test {
 protected:
  PtzDisc() { previewtest::prepare(); }
  void SetUp() override {
    previewtest::prepare();
    // The toggle is static and outlives the disc. Setting it to true here makes the first centre
    // press of a test send a start, whatever the test before it left behind.
    PTZPushButton::setAutoScanToggle(true);
    disc.resize(144, 144);
    disc.setBorderImage(QStringLiteral(":/png/res/darkgreen/png/preview/PTZ_disc.png"), 144);
  }
  void press(QPoint p) { QTest::mousePress(&disc, Qt::LeftButton, Qt::NoModifier, p); }
  void release(QPoint p) { QTest::mouseRelease(&disc, Qt::LeftButton, Qt::NoModifier, p); }

  PTZPushButton disc;
  // Declared after the disc because it connects to it during construction; members are built in
  // this order.
  QSignalSpy sent{&disc, &PTZPushButton::posPtzCurise};
};

// Turns the recorded signals into (operation, start) pairs in the order they were sent, so that
// one comparison checks number, order and content together.
QList<QPair<int, bool>> requests(const QSignalSpy& spy) {
  QList<QPair<int, bool>> out;
  for (const QList<QVariant>& args : spy) out << qMakePair(args.at(0).toInt(), args.at(1).toBool());
  return out;
}

using Requests = QList<QPair<int, bool>>;

}  // namespace

TEST_F(PtzDisc, TheDiscPictureIsCutIntoTenFramesAndShowsThePressedOne) {
  EXPECT_EQ(disc.frameCount(), 10);
  EXPECT_EQ(disc.currentFrame(), 0);
  EXPECT_TRUE(disc.styleSheet().startsWith("QWidget{border-image:url(:/png/res/darkgreen/png/preview/PTZ_disc.png) "));
  press({140, 72});
  EXPECT_EQ(disc.currentFrame(), 3);
  // The four cuts are top, right, bottom and left. Ten frames of 144 make a picture 1440 wide;
  // frame 3 begins at 3 * 144 = 432, which leaves 1440 - 432 - 144 = 864 to cut on the right.
  EXPECT_TRUE(disc.styleSheet().contains(") 0 864 0 432;}")) << disc.styleSheet().toStdString();
  release({140, 72});
  EXPECT_EQ(disc.currentFrame(), 0);
  // In the ring the press sends the start and the release the stop, both with the sector's number.
  EXPECT_EQ(requests(sent), (Requests{{3, true}, {3, false}}));
}

// The centre works as a switch: each press sends operation 5 with the toggle's current value and
// inverts it, so a start is followed by a stop. Its releases add no signal, which is why four
// events give two requests.
TEST_F(PtzDisc, CentreClicksStartAndStopTheScanAndReleasesSendNothing) {
  press({72, 72});
  release({72, 72});
  press({72, 72});
  release({72, 72});
  EXPECT_EQ(requests(sent), (Requests{{5, true}, {5, false}}));
  // A double click reaches the disc as press, release, double-click event
  // (a second press) and release: start, then stop.
  QTest::mouseClick(&disc, Qt::LeftButton, Qt::NoModifier, {72, 72});
  QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(72, 72), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&disc, &second);
  release({72, 72});
  // Skips the two requests of the first half; the toggle is back at true by then, so the double
  // click begins with a start again.
  EXPECT_EQ(requests(sent).mid(2), (Requests{{5, true}, {5, false}}));
}

TEST_F(PtzDisc, TheDeadZoneAndTheOutsideChangeNothing) {
  // This point lies 32 pixels above the centre, between the centre button and the ring, where a
  // press neither changes the frame nor sends anything.
  press({72, 40});
  EXPECT_EQ(disc.currentFrame(), 0);
  EXPECT_EQ(sent.count(), 0);
  // A release outside the disc sends no stop and leaves the pressed frame;
  // the toggle was inverted once by the press, so the centre now stops.
  press({72, 10});
  // Both coordinates are beyond the disc's 144 pixels, so no sector can be named for a stop.
  release({150, 150});
  EXPECT_EQ(disc.currentFrame(), 1);
  press({72, 72});
  EXPECT_EQ(requests(sent), (Requests{{1, true}, {5, false}}));
}

// The stop carries the sector under the release point, not the one pressed: up starts as 1 and the
// release on the right stops 3. A receiver can't rely on the two numbers matching.
TEST_F(PtzDisc, AReleaseInAnotherSectorStopsThatSector) {
  press({72, 10});
  release({140, 72});
  EXPECT_EQ(requests(sent), (Requests{{1, true}, {3, false}}));
  // A press and a release in the ring leave the toggle as it was.
  EXPECT_TRUE(PTZPushButton::autoScanToggle());
}

// The press on the first disc inverts the one toggle from true to false, so the first press on the
// second disc already sends a stop.
TEST_F(PtzDisc, TheToggleIsSharedByEveryDisc) {
  PTZPushButton other;
  other.resize(144, 144);
  QSignalSpy otherSent(&other, &PTZPushButton::posPtzCurise);
  press({72, 72});
  QTest::mousePress(&other, Qt::LeftButton, Qt::NoModifier, {72, 72});
  EXPECT_EQ(requests(sent), (Requests{{5, true}}));
  EXPECT_EQ(requests(otherSent), (Requests{{5, false}}));
}

namespace {

// Texts and pictures are looked up while the panel is built.
struct Prepared {
  Prepared() { previewtest::prepare(); }
};

// Shows a whole panel for each test and records its three control signals. The panel only asks for
// an operation; the tests play its owner and report success back to it.
class PtzPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    // Some tests end with the disc still pressed, which leaves the shared toggle inverted; without
    // this line the next panel would inherit that.
    PTZPushButton::setAutoScanToggle(true);
    panel.resize(220, 640);
    panel.show();
  }
  template <class W>
  W* child(const char* name) {
    // A missing child is reported with its name but still returned as null, since EXPECT does not
    // end the test.
    W* widget = panel.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QTableWidget* table() { return panel.presetTable(); }
  // Column 0 holds the row's number and column 1 its mark, which is empty for a row without a
  // preset.
  QString mark(int row) { return table()->item(row, 1)->text(); }

  // Members are built in declaration order, so this one must stay above the panel for the
  // preparation to run before the panel's constructor.
  Prepared prepared;
  PTZControlWidget panel;
  QSignalSpy normal{&panel, &PTZControlWidget::ptzNormalCtrl};
  QSignalSpy presets{&panel, &PTZControlWidget::ptzPresetCtrlReq};
  QSignalSpy cruises{&panel, &PTZControlWidget::ptzCruiseCtrl};
};

// Keeps every argument of every signal, so a test compares whole calls: (type, start, speed) for
// the normal control, (row, operation) for presets and (interval, start, speed) for cruises.
QList<QVariantList> calls(const QSignalSpy& spy) {
  QList<QVariantList> out;
  for (const QList<QVariant>& args : spy) out << args;
  return out;
}

}  // namespace

TEST_F(PtzPanel, TheFormCarriesItsNamesTextsAndStartValues) {
  EXPECT_EQ(panel.objectName(), "PTZControlWidget");
  EXPECT_NE(child<QTabWidget>("PTZtab"), nullptr);
  EXPECT_EQ(panel.findChild<QTabWidget*>("PTZtab")->tabBar()->objectName(), "PTZtabBar");
  EXPECT_EQ(panel.findChild<QTabWidget*>("PTZtab")->tabText(0), "T879");
  EXPECT_EQ(panel.findChild<QTabWidget*>("PTZtab")->tabText(1), "T880");
  EXPECT_EQ(panel.findChild<QTabWidget*>("PTZtab")->currentIndex(), 0);
  // The six buttons share one object name, as do the two tool buttons, so a lookup by name can't
  // tell them apart; the tests below use the tool tip or the position instead.
  EXPECT_EQ(panel.findChildren<QPushButton*>("tablebtn").size(), 6);
  EXPECT_EQ(panel.findChildren<QToolButton*>("toolSlider").size(), 2);
  EXPECT_EQ(table()->objectName(), "swiftWidget");
  EXPECT_EQ(panel.disc()->size(), QSize(144, 144));
  EXPECT_EQ(panel.speedSlider()->value(), 50);
  EXPECT_EQ(panel.speedSlider()->minimum(), 0);
  EXPECT_EQ(panel.speedSlider()->maximum(), 100);
  EXPECT_EQ(child<QSpinBox>("PTZ_Intervals")->value(), 3);
  EXPECT_EQ(child<QSpinBox>("PTZ_Intervals")->maximum(), 255);
  EXPECT_EQ(child<QLabel>("label")->text(), "T877");
  EXPECT_EQ(child<QPushButton>("m_preset_delete")->toolTip(), "T39");
  EXPECT_EQ(child<QPushButton>("m_patrol_stop")->toolTip(), "T270");
  // The preset table: 255 numbered rows, row 0 current, marks empty.
  ASSERT_EQ(table()->rowCount(), 255);
  EXPECT_EQ(table()->columnCount(), 2);
  // Numbers start at 1 and are padded to two digits: row 8 shows 09, row 9 shows 10 and row 254
  // shows 255.
  EXPECT_EQ(table()->item(0, 0)->text(), "01");
  EXPECT_EQ(table()->item(8, 0)->text(), "09");
  EXPECT_EQ(table()->item(9, 0)->text(), "10");
  EXPECT_EQ(table()->item(254, 0)->text(), "255");
  EXPECT_EQ(table()->currentRow(), 0);
  EXPECT_TRUE(mark(0).isEmpty());
}

TEST_F(PtzPanel, TheDiscAndTheLensButtonsSendTheirOperationWithTheSpeed) {
  QTest::mousePress(panel.disc(), Qt::LeftButton, Qt::NoModifier, {72, 10});
  QTest::mouseRelease(panel.disc(), Qt::LeftButton, Qt::NoModifier, {72, 10});
  const struct {
    const char* tip;  // the tool tip names the button (tablebtn is shared)
    int type;
  } buttons[] = {{"T882", 10}, {"T883", 11}, {"T90", 12}, {"T89", 13}, {"T15", 14}, {"T16", 15}};
  // Starts with the disc's own pair for sector 1; the speed 50 is the slider's start value, which
  // nothing in this test changes.
  QList<QVariantList> expected{{1, true, 50}, {1, false, 50}};
  for (const auto& b : buttons) {
    QPushButton* button = nullptr;
    for (QPushButton* candidate : panel.findChildren<QPushButton*>("tablebtn"))
      if (candidate->toolTip() == QLatin1String(b.tip)) button = candidate;
    ASSERT_NE(button, nullptr) << b.tip;
    // Any mouse button counts.
    QTest::mousePress(button, Qt::RightButton);
    QTest::mouseRelease(button, Qt::RightButton);
    // Pressing starts and releasing stops, so each lens button adds two calls. With the disc's
    // two, the list ends at 14 entries that must also match in order.
    expected << QVariantList{b.type, true, 50} << QVariantList{b.type, false, 50};
  }
  EXPECT_EQ(calls(normal), expected);
}

TEST_F(PtzPanel, TheSpeedFollowsItsButtonsAndJumpsToAClickOnTheSlider) {
  // Telling the two apart by x needs finished layout positions, which the panel has because SetUp
  // shows it.
  QList<QToolButton*> steps = panel.findChildren<QToolButton*>("toolSlider");
  ASSERT_EQ(steps.size(), 2);
  // Row 0 of the control grid: minus at its left end, plus at its right.
  std::sort(steps.begin(), steps.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
  QToolButton* minusButton = steps.at(0);
  QToolButton* plus = steps.at(1);
  ASSERT_NE(plus, nullptr);
  plus->click();
  plus->click();
  EXPECT_EQ(panel.speedSlider()->value(), 52);
  // From 52 the value reaches 0 after 52 clicks, and the remaining 8 change nothing.
  for (int i = 0; i < 60; ++i) minusButton->click();
  EXPECT_EQ(panel.speedSlider()->value(), 0);  // clamped by the range

  QSlider* slider = panel.speedSlider();
  // A click sets the value from its position along the slider, so half the width gives about 50
  // and a quarter about 25 on the range 0 to 100. The exact value depends on the slider's width in
  // pixels, hence the tolerance.
  QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, {slider->width() / 2, slider->height() / 2});
  EXPECT_NEAR(slider->value(), 50, 2);
  QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, {slider->width() / 4, slider->height() / 2});
  EXPECT_NEAR(slider->value(), 25, 3);
  QTest::mousePress(panel.disc(), Qt::LeftButton, Qt::NoModifier, {140, 72});
  // The speed is read when the disc is pressed, so the call carries the value the last click left,
  // whatever it came to exactly.
  EXPECT_EQ(calls(normal).last(), (QVariantList{3, true, slider->value()}));
}

// Follows the three preset operations, sent with the zero-based row: 16 sets, 17 clears and 18
// calls. Row 4, for example, is the preset shown as 05.
TEST_F(PtzPanel, PresetsSetCallAndClearTheCurrentRow) {
  QPushButton* set = child<QPushButton>("m_preset_set");
  QPushButton* call = child<QPushButton>("m_preset_call");
  QPushButton* clear = child<QPushButton>("m_preset_delete");
  // Rows of the device's own presets are never set; calling them works.
  for (int row : {32, 33, 91, 95, 98}) {
    table()->setCurrentCell(row, 0);
    set->click();
    call->click();
  }
  // Every row was both set and called, yet just the 18 arrives for each: the set is refused
  // without a signal.
  EXPECT_EQ(calls(presets), (QList<QVariantList>{{32, 18}, {33, 18}, {91, 18}, {95, 18}, {98, 18}}));
  presets.clear();

  table()->setCurrentCell(4, 0);
  set->click();
  // The success report names no row, so it is given while row 4 is still the current one.
  panel.presetEditSuccess();
  EXPECT_EQ(mark(4), "T202");
  // Rows 31 and 99 are the neighbours just outside the tested device rows 32 and 98, and both can
  // be set.
  table()->setCurrentCell(31, 0);
  set->click();
  table()->setCurrentCell(99, 0);
  set->click();
  EXPECT_EQ(calls(presets), (QList<QVariantList>{{4, 16}, {31, 16}, {99, 16}}));
  presets.clear();

  // Clear: nothing without a mark (no confirmation either); Cancel sends
  // nothing; Yes sends the clear, and the owner removes the mark.
  {
    qvtest::ModalAnswers answers;
    table()->setCurrentCell(5, 0);
    // No answer is queued yet, so a confirmation for the unmarked row 5 would fail the test.
    clear->click();
    table()->setCurrentCell(4, 0);
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    clear->click();
    EXPECT_EQ(presets.count(), 0);
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    clear->click();
    // Both queued answers are used up, so each click on the marked row asked once, and the
    // cancelled one left the mark in place for the second.
    EXPECT_EQ(answers.pending(), 0);
  }
  EXPECT_EQ(calls(presets), (QList<QVariantList>{{4, 17}}));
  panel.presetDeleteSuccess();
  EXPECT_TRUE(mark(4).isEmpty());
}

// Interval and speed are read at the click: play sends the spin box's start value 3, and stop
// sends the 20 entered in between.
TEST_F(PtzPanel, CruisePlayAndStopSendTheIntervalAndTheSpeed) {
  child<QPushButton>("m_patrol_play")->click();
  child<QSpinBox>("PTZ_Intervals")->setValue(20);
  child<QPushButton>("m_patrol_stop")->click();
  EXPECT_EQ(calls(cruises), (QList<QVariantList>{{3, true, 50}, {20, false, 50}}));
}

TEST_F(PtzPanel, ScreenshotsOfThePanelAndOfAPressedDisc) {
  panel.setStyleSheet(previewtest::styleSheet());
  EXPECT_TRUE(previewtest::render(&panel).save(previewtest::artifactPath("ptz_panel.png")));
  QTabWidget* tabs = panel.findChild<QTabWidget*>("PTZtab");
  tabs->setCurrentIndex(1);
  EXPECT_TRUE(previewtest::render(&panel).save(previewtest::artifactPath("ptz_panel_cruise.png")));
  tabs->setCurrentIndex(0);
  // Not released on purpose: the release would return the disc to frame 0 before the picture is
  // taken.
  QTest::mousePress(panel.disc(), Qt::LeftButton, Qt::NoModifier, {72, 10});
  EXPECT_EQ(panel.disc()->currentFrame(), 1);
  EXPECT_TRUE(previewtest::render(panel.disc()).save(previewtest::artifactPath("ptz_disc_up.png")));
  panel.hideTabWiget();
  // isHidden tells that the tabs themselves were hidden, independent of whether the panel is on
  // screen.
  EXPECT_TRUE(tabs->isHidden());
  EXPECT_TRUE(previewtest::render(&panel).save(previewtest::artifactPath("ptz_panel_no_tabs.png")));
}
