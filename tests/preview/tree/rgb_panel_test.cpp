// The colour panel: filling it emits nothing, a slider step emits one
// request, the sharpness row and the apply button stay hidden, a click
// outside closes it. Its values come from the device through the parameter
// worker: the interface thread does not wait, the rows are filled when the
// answer comes, and the answer of a read that a later one replaced is never
// shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "core/device/qvDevWrap.h"
#include "preview/HeldParamQueue.h"
#include "preview/PreviewTestSupport.h"
#include "preview/tree/PreviewRgbControl.h"
#include "preview/tree/PreviewRgbPanel.h"
#include "preview/tree/PreviewRgbReader.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/qt/devBase.h"

namespace {

// Values come in row order: colour, brightness, contrast, saturation, sharpness. One list
// comparison therefore checks both the numbers and that no two rows are swapped.
QList<int> sliderValues(const PreviewRgbPanel& panel) {
  QList<int> out;
  for (QSlider* s : panel.sliders()) out << s->value();
  return out;
}
// Kept apart from sliderValues because the two can differ: a slider step leaves its spin box alone
// until the next setRgbValue.
QList<int> spinValues(const PreviewRgbPanel& panel) {
  QList<int> out;
  for (QSpinBox* s : panel.spinBoxes()) out << s->value();
  return out;
}

}  // namespace

TEST(PreviewRgbPanel, BuiltAsTheFormSays) {
  previewtest::prepare();
  PreviewRgbPanel panel;
  EXPECT_TRUE(panel.windowFlags() & Qt::Popup);
  EXPECT_EQ(panel.windowTitle(), QStringLiteral("Form"));
  EXPECT_EQ(panel.infoLabel()->text(), QStringLiteral("T854"));
  EXPECT_EQ(panel.infoLabel()->objectName(), QStringLiteral("rgbInfoLabel"));
  EXPECT_EQ(panel.applyButton()->text(), QStringLiteral("T853"));
  EXPECT_EQ(panel.defaultButton()->text(), QStringLiteral("T922"));
  EXPECT_EQ(panel.defaultButton()->objectName(), QStringLiteral("pushbutton"));
  EXPECT_EQ(panel.rowButtons().at(0)->objectName(), QStringLiteral("rgbIconButton"));
  // The range 0 to 255 is exactly what the unsigned char results of getRgbValue can hold, so no
  // slider position is cut when it is read back.
  for (QSlider* s : panel.sliders()) {
    EXPECT_EQ(s->objectName(), QStringLiteral("rgbSlider"));
    EXPECT_EQ(s->minimum(), 0);
    EXPECT_EQ(s->maximum(), 255);
  }
  EXPECT_EQ(panel.sliders().at(1)->toolTip(), QStringLiteral("Adjust brightness"));
  EXPECT_EQ(panel.m_pCurVideoFrame, nullptr);
}

TEST(PreviewRgbPanel, FillingEmitsNothingAndASliderStepEmitsOneRequest) {
  previewtest::prepare();
  PreviewRgbPanel panel;
  QSignalSpy refresh(&panel, &PreviewRgbPanel::refreshRgbRequest);
  QSignalSpy reset(&panel, &PreviewRgbPanel::resetRgbRequest);
  // Five arguments have a row; the sixth, 7 here, shows in no slider or spin box, and getRgbValue
  // does not return it.
  panel.setRgbValue(10, 20, 30, 40, 50, 7);
  EXPECT_EQ(sliderValues(panel), (QList<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(spinValues(panel), (QList<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(refresh.count(), 0);
  unsigned char c = 0, b = 0, k = 0, s = 0, h = 0;
  panel.getRgbValue(c, b, k, s, h);
  EXPECT_EQ((QList<int>{c, b, k, s, h}), (QList<int>{10, 20, 30, 40, 50}));

  // triggerAction takes the path of an operator's step, with the slider's own signals, so
  // brightness goes from 20 to 21 and one request is due.
  panel.sliders().at(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(refresh.count(), 1);
  panel.getRgbValue(c, b, k, s, h);
  EXPECT_EQ(b, 21);
  EXPECT_EQ(spinValues(panel).at(1), 20) << "the spin box is set only with the values";
  // No control is attached to this panel, so the button only emits its own signal: the sliders
  // keep their values and the refresh count stays at 1.
  panel.defaultButton()->click();
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(refresh.count(), 1);
}

TEST(PreviewRgbPanel, SharpnessAndApplyStayHiddenAndAClickOutsideCloses) {
  previewtest::prepare();
  PreviewRgbPanel panel;
  panel.setFixedSize(230, 170);
  panel.setObjectName(QStringLiteral("rgbPanel"));
  panel.setStyleSheet(previewtest::styleSheet());
  panel.move(100, 100);
  // Shown before the checks because isVisible is false for every child of a hidden window, which
  // would let the checks for hidden rows pass for the wrong reason. Row 3 being visible confirms
  // that the window is really up.
  panel.show();
  panel.setSharpnessVisible();
  // Filling comes after the sharpness row was set, so the checks also cover that new values do not
  // bring the row back.
  panel.setRgbValue(128, 90, 60, 200, 33, 0);
  EXPECT_FALSE(panel.sliders().at(4)->isVisible());
  EXPECT_FALSE(panel.spinBoxes().at(4)->isVisible());
  EXPECT_FALSE(panel.rowButtons().at(4)->isVisible());
  EXPECT_FALSE(panel.applyButton()->isVisible());
  EXPECT_TRUE(panel.sliders().at(3)->isVisible());
  EXPECT_EQ(sliderValues(panel).at(4), 33) << "its value still travels";
  EXPECT_TRUE(previewtest::render(&panel).save(previewtest::artifactPath(QStringLiteral("preview_rgb_panel.png"))));

  // A popup receives presses made outside it, with positions relative to itself; (-20, -20) lies
  // above and left of its corner. sendEvent delivers at once, so the panel must be closed on
  // return.
  QMouseEvent outside(QEvent::MouseButtonPress, QPointF(-20, -20), panel.mapToGlobal(QPoint(-20, -20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&panel, &outside);
  EXPECT_FALSE(panel.isVisible());
}

TEST(PreviewRgbReader, RepliesReadAsTheDeviceNamesThem) {
  PreviewRgbValues v;
  ASSERT_TRUE(PreviewRgbReader::parse(
      R"({"Chroma":12,"Brightness":34,"contrast":56,"saturation":78,"Sharpness":90,"ColorMode":7,"Gamma":3})", v));
  // The last value is 3, from Gamma; the 7 under ColorMode is not used for colourMode.
  EXPECT_EQ((QList<int>{v.colour, v.brightness, v.contrast, v.saturation, v.sharpness, v.colourMode}),
            (QList<int>{12, 34, 56, 78, 90, 3}));
  ASSERT_TRUE(PreviewRgbReader::parse(R"({"Brightness":300})", v));
  // Only the low byte is kept: 300 is 256 + 44, so 44 is read.
  EXPECT_EQ(v.brightness, 300 & 0xff);
  EXPECT_EQ(v.colour, 0) << "missing keys read 0";
  EXPECT_FALSE(PreviewRgbReader::parse("not json", v));
  EXPECT_FALSE(PreviewRgbReader::parse("", v));
  // The same struct is passed on purpose: brightness was 44 before the two failed parses, so 0
  // shows that a failure clears old values as well as returning false.
  EXPECT_EQ(v.brightness, 0);
}

namespace {

// Replaces the device message queue by one that keeps requests until the test answers them, which
// gives each test control over when and in what order answers arrive.
class RgbControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    devBase::setMessageQueue(&queue);
    device = devBase::createDev(QV_VENDOR_QV);
  }
  void TearDown() override {
    // The device goes while the held queue is still installed, and the queue pointer is changed
    // before the member it points to is destroyed.
    devBase::destroyDev(&device);
    // Back to the process-wide worker (it installed itself when it started).
    devBase::setMessageQueue(qvDevWrap::existingDevWrap());
  }
  previewtest::HeldParamQueue queue;
  devBase* device = nullptr;
  PreviewRgbPanel panel;
  // Declared after the panel it points to, so it is destroyed first.
  PreviewRgbControl control{&panel};
};

}  // namespace

TEST_F(RgbControlTest, ThePanelIsFilledWhenTheAnswerComes) {
  QSignalSpy filled(&control, &PreviewRgbControl::filled);
  // Rows start at 1, a value that neither the answer nor a failed read gives, so an early fill
  // would be seen.
  panel.setRgbValue(1, 1, 1, 1, 1, 0);
  control.fill(device, 2);
  // Nothing waited for the device: the request is held, the rows wait.
  ASSERT_EQ(queue.held.size(), 1u);
  EXPECT_EQ(queue.held[0].page, 508);
  EXPECT_TRUE(queue.held[0].request.contains(QStringLiteral("\"message\":508")));
  EXPECT_TRUE(queue.held[0].request.contains(QStringLiteral("\"type\":2")));
  EXPECT_TRUE(control.isReading());
  EXPECT_FALSE(panel.sliders().at(0)->isEnabled());
  EXPECT_EQ(sliderValues(panel).at(0), 1);

  QSignalSpy refresh(&panel, &PreviewRgbPanel::refreshRgbRequest);
  queue.answer(0, 0, R"({"Chroma":40,"Brightness":50,"contrast":60,"saturation":70,"Sharpness":80})");
  // The answer reaches the control through the event loop, so the test has to let events run
  // before it looks at the rows.
  ASSERT_TRUE(qvtest::waitUntil([&] { return filled.count() == 1; }));
  EXPECT_EQ(filled[0][0].toInt(), 2);
  EXPECT_TRUE(filled[0][1].toBool());
  EXPECT_EQ(sliderValues(panel), (QList<int>{40, 50, 60, 70, 80}));
  EXPECT_TRUE(panel.sliders().at(0)->isEnabled());
  EXPECT_EQ(refresh.count(), 0) << "filling is no change of the operator";
  EXPECT_FALSE(control.isReading());

  // The default button reads the device again.
  panel.defaultButton()->click();
  // Answered requests stay in the held list, so the new read is number 1.
  ASSERT_EQ(queue.held.size(), 2u);
  // A result of -1 makes the read fail; the rows drop from 40..80 to 0 and filled carries false.
  queue.answer(1, -1, "");
  ASSERT_TRUE(qvtest::waitUntil([&] { return filled.count() == 2; }));
  EXPECT_FALSE(filled[1][1].toBool());
  EXPECT_EQ(sliderValues(panel), (QList<int>{0, 0, 0, 0, 0})) << "a failed read shows zeros";
}

TEST_F(RgbControlTest, TheAnswerOfAReplacedReadIsNeverShown) {
  QSignalSpy filled(&control, &PreviewRgbControl::filled);
  control.fill(device, 1);
  control.fill(device, 3);
  ASSERT_EQ(queue.held.size(), 2u);
  // The later read is answered first, then the earlier one arrives.
  queue.answer(1, 0, R"({"Chroma":33})");
  queue.answer(0, 0, R"({"Chroma":11})");
  ASSERT_TRUE(qvtest::waitUntil([&] { return filled.count() == 1; }));
  // Gives the late answer a chance to be delivered. Without it, a count of 1 could mean only that
  // the second event was still waiting.
  QCoreApplication::processEvents();
  EXPECT_EQ(filled.count(), 1);
  EXPECT_EQ(filled[0][0].toInt(), 3);
  EXPECT_EQ(sliderValues(panel).at(0), 33);
}

TEST_F(RgbControlTest, WithoutADeviceTheRowsShowZerosAtOnce) {
  QSignalSpy filled(&control, &PreviewRgbControl::filled);
  panel.setRgbValue(9, 9, 9, 9, 9, 0);
  control.fill(nullptr, 0);
  // Checked without waiting: with no device there is no request to queue, and filled is emitted
  // inside the call.
  ASSERT_EQ(filled.count(), 1);
  EXPECT_TRUE(queue.held.empty());
  EXPECT_EQ(sliderValues(panel), (QList<int>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(panel.sliders().at(0)->isEnabled());
}

// Through the real parameter worker: a device of another vendor's back end
// refuses at once; the answer still comes as an event, never as a wait.
TEST(PreviewRgbReader, TheWorkerAnswersAsAnEvent) {
  previewtest::prepare();
  // Called for its effect: the worker must be running and installed as the message queue before
  // the read is handed over.
  qvDevWrap::getDevWrap();
  devBase* other = devBase::createDev(QV_VENDOR_HIK);
  PreviewRgbReader reader;
  QSignalSpy read(&reader, &PreviewRgbReader::rgbRead);
  ASSERT_TRUE(reader.read(other, 0));
  // No events have run since read returned, so a count above 0 would mean that the answer was
  // delivered inside the call.
  EXPECT_EQ(read.count(), 0) << "read returns before the answer";
  EXPECT_TRUE(qvtest::waitUntil([&] { return read.count() == 1; }));
  // A failed EXPECT does not end the test, so an empty spy must not be indexed after a timeout.
  if (!read.isEmpty()) {
    EXPECT_FALSE(read[0][2].toBool());
  }
  devBase::destroyDev(&other);
}
