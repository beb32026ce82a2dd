// The fisheye window offscreen, on a channel of a test device whose device
// object plays without a device and records what the window asks of it:
// the session's start and stop on every way of closing, the mode selection
// kept between openings, mouse steering and PTZ of the dewarped view, the
// sound button, the relay stop, and the cell's way in through the core's
// picture dialogs service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVPreviewDialogsApi.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/fisheye/FisheyeServices.h"
#include "preview/fisheye/FisheyeWidget.h"
#include "preview/fisheye/RecordingFisheyeDev.h"
#include "preview/ptz/PTZControlWidget.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/video/Widget_Video.h"

namespace {

// An unreadable text becomes an empty object here, so it shows up as a failed comparison in the
// test that uses it.
QJsonObject parse(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// Each test puts the recording object behind device 1, so what a window asks of its channel's
// device ends up in dev. The windows are locals of the tests and are gone before TearDown runs.
class FisheyeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    device = devices.addDevice(1);
    device->m_dev = &dev;
    channel = devices.channel(1, 3);
    channel->m_name = QStringLiteral("Hall fisheye");
  }
  // Members are destroyed in reverse order, dev before devices, so the device must let go of the
  // pointer while both still exist.
  void TearDown() override { device->m_dev = nullptr; }

  // The record is set before show() because showing the window starts the session and sends the
  // chosen mode. The first number of a record is the mount; the other four are the button chosen
  // on each mount's page.
  std::unique_ptr<FisheyeWidget> open(btnStatus_s status = {0, 0, 0, 0, 0}) {
    auto window = std::make_unique<FisheyeWidget>(channel);
    window->setBtnStatus(status);
    window->show();
    return window;
  }
  static QAbstractButton* mountOf(FisheyeWidget& w, int m) { return w.modePanel()->mountButtons().at(m); }
  // m is the mount's index as in the record (0 ceiling, 1 wall, 2 desktop) and i the button on its
  // page, both counted from 0.
  static QAbstractButton* modeOf(FisheyeWidget& w, int m, int i) { return w.modePanel()->pageButtons(m).at(i); }

  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  RecordingFisheyeDev dev;
  DeviceIteminfo* device = nullptr;
  qvChannelData* channel = nullptr;
};

}  // namespace

TEST_F(FisheyeWindow, OpensItsOwnSessionOnTheMainStreamAndStopsItOnce) {
  // Framed first, started when shown, with the mode chosen before.
  {
    // The inner scope destroys this window before the checks below, so they also cover its
    // destructor, which must not stop a session that never started.
    FisheyeWidget unshown(channel);
    btnStatus_s record{3, 0, 0, 0, 1};
    unshown.setBtnStatus(record);
    EXPECT_FALSE(unshown.isPreviewing());
    EXPECT_TRUE(dev.startJson.isEmpty());
  }
  EXPECT_TRUE(dev.calls.isEmpty()) << "a window never shown opened nothing";
  EXPECT_TRUE(dev.modes.isEmpty());
  auto window = open();
  EXPECT_TRUE(window->isPreviewing());
  EXPECT_EQ(parse(dev.startJson),
            (QJsonObject{{"channel", 3}, {"stream type", "main stream"}, {"auto connect", true}}));
  // The player draws into the native window of the video child, not into the top-level window.
  EXPECT_EQ(dev.startWindow, reinterpret_cast<void*>(window->videoWidget()->winId()));
  EXPECT_EQ(dev.startReceiver, window.get());
  EXPECT_EQ(window->findChild<QLabel*>("m_pLabInfo")->text(), "Hall fisheye");
  EXPECT_FALSE(window->ptzPanel()->presetTable()->isVisibleTo(window->ptzPanel())) << "no presets, no cruise";
  EXPECT_FALSE(window->relayTimer()->isActive()) << "not a relay login";
  // The list holds exactly one mode: loading the record into the panel must not send further
  // requests of its own.
  EXPECT_EQ(dev.modes, QList<int>{0}) << "the default record sets the ceiling's fisheye view";

  window->stopPreview();
  EXPECT_FALSE(window->isPreviewing());
  // The entry has no "(no session)" suffix, so the stop was also given the handle that the start
  // returned.
  EXPECT_EQ(dev.calls, QStringList{"stop"});
  // Nothing more when the window goes: it was stopped once.
  window.reset();
  EXPECT_EQ(dev.calls, QStringList{"stop"});
}

TEST_F(FisheyeWindow, AWindowDestroyedWithoutAStopStillEndsItsSession) {
  auto window = open();
  window->openOrCloseSound();
  window.reset();
  // The destructor turns the sound off while the session still exists and stops it afterwards. In
  // the other order the sound call would come with a handle already given up.
  EXPECT_EQ(dev.calls, (QStringList{"sound 1", "sound 0", "stop"}));
}

TEST_F(FisheyeWindow, TheModeSelectionRoundTripsThroughTheRecord) {
  // Wall mount, first wall mode.
  auto window = open({1, 0, 0, 0, 0});
  EXPECT_EQ(dev.modes, QList<int>{25});
  EXPECT_TRUE(mountOf(*window, 1)->isChecked());
  // The operator picks the third desktop mode.
  mountOf(*window, 2)->click();
  modeOf(*window, 2, 2)->click();
  // Choosing a mount sends a mode by itself: the click on the desktop mount gives 13, its page's
  // first button, and the third button then gives 15.
  EXPECT_EQ(dev.modes, (QList<int>{25, 13, 15}));
  window->stopPreview();
  btnStatus_s record{1, 0, 0, 0, 0};
  // The record is read after the stop, so the selection must not depend on a running session.
  window->getBtnStatus(record);
  EXPECT_EQ(record, (btnStatus_s{2, 0, 0, 2, 0}));

  // Reopened with that record: the desktop's third mode, and every page's
  // own choice kept.
  dev.modes.clear();
  // Each record is opened, the one mode sent is checked, and the record is read back. {0, 6, 7,
  // 11, 7} opens mount 0 with button 6, which is mode 3, and the choices 7, 11 and 7 of the pages
  // not shown survive. In {9, 4, 0, 0, 0} the mount does not exist, so the ceiling is taken with
  // its own button 4, mode 6.
  const struct {
    btnStatus_s record;
    int mode;
    btnStatus_s readBack;
  } cases[] = {
      {{2, 0, 0, 2, 0}, 15, {2, 0, 0, 2, 0}},
      {{0, 6, 7, 11, 7}, 3, {0, 6, 7, 11, 7}},
      {{3, 12, 0, 0, 5}, 38, {3, 12, 0, 0, 5}},
      // Indexes beyond a list's end take its first button.
      {{1, 20, 20, 20, 20}, 25, {1, 0, 0, 0, 0}},
      {{9, 4, 0, 0, 0}, 6, {0, 4, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    dev.modes.clear();
    auto again = open(c.record);
    EXPECT_EQ(dev.modes, QList<int>{c.mode}) << c.mode;
    // Filled with -1, which no expected record contains, so a field that getBtnStatus leaves
    // untouched is noticed.
    btnStatus_s read{-1, -1, -1, -1, -1};
    again->getBtnStatus(read);
    EXPECT_EQ(read, c.readBack) << c.mode;
  }
}

TEST_F(FisheyeWindow, MouseActionsOnThePictureSteerTheDewarpedView) {
  auto window = open();
  Widget_Video* video = window->videoWidget();
  window->resize(1024, 768);
  // The layout has to settle first: the size read next is the divisor for the expected fractions.
  QApplication::processEvents();
  const int w = video->width(), h = video->height();
  ASSERT_GE(w, 800);
  ASSERT_GE(h, 710);
  // These repeat the window's arithmetic: whole pixels first, then a float division, then double.
  // With an odd width such as 801 the middle is 400 / 801, not 0.5.
  const double cx = double(float(w / 2) / float(w)), cy = double(float(h / 2) / float(h));
  const double mx = double(float(w / 4) / float(w)), my = double(float(h / 10) / float(h));
  QTest::mousePress(video, Qt::LeftButton, Qt::NoModifier, {w / 2, h / 2});
  // Released far from the press on purpose: the request must carry the remembered point, not this
  // one.
  QTest::mouseRelease(video, Qt::LeftButton, Qt::NoModifier, {w - 5, 7});
  // Built by hand so that the event carries the left button as held; sendEvent delivers it before
  // returning. From here on the remembered point is (w / 4, h / 10).
  QMouseEvent move(QEvent::MouseMove, QPointF(w / 4, h / 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(video, &move);
  // The wheel turns at (10, 10) by 120, one notch, but its request still uses the point of the
  // last move.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(video, &wheel);
  // The double clicks at (600, 600) do not change the remembered point either. The middle button
  // has no flag of its own, yet its request is sent.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(600, 600), button, button, Qt::NoModifier);
    QApplication::sendEvent(video, &dbl);
  }
  // Press, release, move, wheel and three double clicks make seven. A shorter list must end the
  // test here, because the loop below indexes it.
  ASSERT_EQ(dev.mouseJson.size(), 7);
  const struct {
    const char* flag;  // "" for none
    double x, y;
  } expected[] = {{"mouse lbutton down", cx, cy},
                  {"mouse lbutton up", cx, cy},  // the last point, not the release's
                  {"mouse move", mx, my},
                  {"mouse wheel", mx, my},
                  {"mouse lbutton dbclick", mx, my},
                  {"mouse rbutton dbclick", mx, my},
                  {"", mx, my}};
  for (int i = 0; i < 7; ++i) {
    const QJsonObject o = parse(dev.mouseJson.at(i));
    SCOPED_TRACE(dev.mouseJson.at(i).constData());
    // A missing key reads as an empty string, which is how the middle button's row matches.
    EXPECT_EQ(o.value("mouse flag").toString(), expected[i].flag);
    EXPECT_DOUBLE_EQ(o.value("mouse x").toDouble(), expected[i].x);
    EXPECT_DOUBLE_EQ(o.value("mouse y").toDouble(), expected[i].y);
  }
  EXPECT_EQ(parse(dev.mouseJson.at(3)).value("mouse delta").toInt(), 120);
  EXPECT_EQ(dev.foreignSessions, 0);
}

TEST_F(FisheyeWindow, ThePanelsPtzRequestsGoToTheDewarpedViewUnchecked) {
  auto window = open();
  QPushButton* zoomIn = nullptr;
  // The button is picked out by its tooltip, the text key T882, so a change of that key ends the
  // test at the check below.
  for (QPushButton* b : window->ptzPanel()->findChildren<QPushButton*>())
    if (b->toolTip() == QLatin1String("T882")) zoomIn = b;
  ASSERT_NE(zoomIn, nullptr);
  // Press and release are separate requests: holding the button keeps the zoom running, and the
  // release sends the same operation and speed with "stop".
  QTest::mousePress(zoomIn, Qt::LeftButton);
  QTest::mouseRelease(zoomIn, Qt::LeftButton);
  ASSERT_EQ(dev.ptzJson.size(), 2);
  EXPECT_TRUE(dev.ptzJson.at(0).contains('\n')) << "indented";
  EXPECT_EQ(parse(dev.ptzJson.at(0)), (QJsonObject{{"flag", "start"}, {"operation", "zoom in"}, {"speed", 50}}));
  EXPECT_EQ(parse(dev.ptzJson.at(1)), (QJsonObject{{"flag", "stop"}, {"operation", "zoom in"}, {"speed", 50}}));
  // Types outside the table send nothing; the panel's presets never reach it.
  window->ptzNormalRes(16, true, 50);
  window->ptzNormalRes(0, true, 50);
  EXPECT_EQ(dev.ptzJson.size(), 2);
  // The requests go straight to the session; the recorded services saw none of them and no notice
  // came up.
  EXPECT_TRUE(services.log().isEmpty());
  EXPECT_TRUE(services.notices().isEmpty());
}

TEST_F(FisheyeWindow, TheSoundButtonTogglesTheSessionsSoundAndItsSkin) {
  auto window = open();
  SSToolButton* sound = window->soundButton();
  EXPECT_TRUE(sound->imagePath().contains("preview/sound_off")) << sound->imagePath().toStdString();
  sound->click();
  EXPECT_TRUE(window->isSoundOn());
  // The dot matters: "preview/sound" alone would also match the path of the sound_off picture.
  EXPECT_TRUE(sound->imagePath().contains("preview/sound.")) << sound->imagePath().toStdString();
  sound->click();
  EXPECT_FALSE(window->isSoundOn());
  EXPECT_TRUE(sound->imagePath().contains("preview/sound_off"));
  // On again, then closed by the stop before the session ends.
  sound->click();
  window->stopPreview();
  // The stop turns the sound off itself, before "stop", and resets both the state and the button's
  // picture, so a later start would begin silent.
  EXPECT_EQ(dev.calls, (QStringList{"sound 1", "sound 0", "sound 1", "sound 0", "stop"}));
  EXPECT_FALSE(window->isSoundOn());
  EXPECT_TRUE(sound->imagePath().contains("preview/sound_off"));
}

TEST_F(FisheyeWindow, AFailedStartDropsRequestsButTheSoundButtonStillFlips) {
  // Must be set before open(), which already starts the session.
  dev.failStart = true;
  auto window = open({2, 0, 0, 3, 0});
  EXPECT_FALSE(window->isPreviewing());
  // The record's mode is dropped without a session, but the panel keeps the selection, as the end
  // of the test shows.
  EXPECT_TRUE(dev.modes.isEmpty());
  window->ptzNormalRes(1, true, 50);
  QTest::mousePress(window->videoWidget(), Qt::LeftButton, Qt::NoModifier, {10, 10});
  EXPECT_TRUE(dev.ptzJson.isEmpty());
  EXPECT_TRUE(dev.mouseJson.isEmpty());
  window->soundButton()->click();
  EXPECT_TRUE(window->isSoundOn());
  // Unlike modes, mouse and PTZ, the sound call is made even without a session. The recorder
  // answers it with -1, and the button's state flips all the same.
  EXPECT_EQ(dev.calls, QStringList{"sound 1 (no session)"});
  // The selection is still kept for the next opening.
  btnStatus_s record{};
  window->getBtnStatus(record);
  EXPECT_EQ(record, (btnStatus_s{2, 0, 0, 3, 0}));
}

TEST_F(FisheyeWindow, ARelayLoginStopsThePictureAfterFiveMinutes) {
  // Set before open(), since the timer is started when the window is shown.
  device->m_relayMode = 1;
  auto window = open();
  ASSERT_TRUE(window->relayTimer()->isActive());
  // The interval has to be checked before the restart below, which replaces it with 0.
  EXPECT_EQ(window->relayTimer()->interval(), FisheyeWidget::kRelayStopMs);
  EXPECT_TRUE(window->relayTimer()->isSingleShot());
  // With the sound on, the timeout has to close it as well before it stops the session.
  window->soundButton()->click();
  // The five minutes pass.
  window->relayTimer()->start(0);
  // start(0) only makes the timer due; it fires once waitUntil runs the event loop.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !window->isPreviewing(); }));
  EXPECT_EQ(services.notices(), QStringList{"T996"});
  EXPECT_EQ(dev.calls, (QStringList{"sound 1", "sound 0", "stop"}));
  // The window stays open without a session; modes are dropped and closing
  // stops nothing further.
  mountOf(*window, 1)->click();
  // Only the mode from the opening is there; the click on the wall mount added none.
  EXPECT_EQ(dev.modes, QList<int>{0});
  window->stopPreview();
  window.reset();
  EXPECT_EQ(dev.calls, (QStringList{"sound 1", "sound 0", "stop"}));
}

TEST_F(FisheyeWindow, TheCellOpensItThroughThePictureDialogsService) {
  registerFisheyeServices(ServiceRegistry::instance());
  QVPreviewDialogsApi* dialogs = Model_ServiceLocator::service<QVPreviewDialogsApi>();
  ASSERT_NE(dialogs, nullptr);
  // Goes in as the record to open with and comes back holding the operator's last selection.
  std::array<int, 5> buttons{3, 0, 0, 0, 6};
  qvtest::ModalAnswers answers;
  bool previewing = false;
  QString title;
  // Has to be queued before runFisheye, which blocks until the frame closes. The lambda runs
  // inside that modal loop, and what the checks need is copied out, because the window is gone
  // afterwards.
  answers.answer("Dialog_Base", [&](QDialog* dialog) {
    auto* window = dialog->findChild<FisheyeWidget*>();
    ASSERT_NE(window, nullptr);
    previewing = window->isPreviewing();
    title = static_cast<Dialog_Base*>(dialog)->windowTitle();
    window->resize(1024, 768);
    window->grab().save(previewtest::artifactPath("fisheye_window.png"));
    window->soundButton()->click();
    window->modePanel()->mountButtons().at(2)->click();
    window->modePanel()->pageButtons(2).at(2)->click();
    static_cast<Dialog_Base*>(dialog)->closeDialog();
  });
  dialogs->runFisheye(channel, buttons);
  // The registry is shared by the whole process, so the service is taken out again before other
  // tests run.
  ServiceRegistry::instance().remove<QVPreviewDialogsApi>();
  // Zero means the queued answer was used, so the frame really appeared.
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_TRUE(previewing);
  EXPECT_EQ(title, "T88");
  EXPECT_EQ(dev.modes, (QList<int>{39, 13, 15}));
  // Mount 3 with button 6 opened as mode 39. The desktop mount and its third button then changed
  // the first and fourth numbers, and the 6 of the page left behind is kept.
  EXPECT_EQ(buttons, (std::array<int, 5>{2, 0, 0, 2, 6}));
  // Sound closed and the session stopped before the frame went.
  EXPECT_EQ(dev.calls, (QStringList{"sound 1", "sound 0", "stop"}));
}
