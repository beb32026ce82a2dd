// The mouse on the single-file player's picture: zoom rectangles dragged,
// drawn in red by the session's draw callback and shown nested, the whole
// picture after a click or when zoom mode ends; fisheye mode's panel, its
// modes and the mouse messages; zoom and fisheye keeping each other out;
// and the player's window: opened once, closed with its session, full
// screen and Escape.
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "localplayback/player/PlayerTest.h"
#include "localplayback/player/QVLocalPictureControl.h"
#include "localplayback/player/QVSingleFilePlayer.h"
#include "localplayback/player/Widget_Menu_OpenVideo.h"
#include "settings/QVAppSettings.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/video/Widget_Video.h"

namespace lptest {
namespace {

// Less than a tenth of a pixel: one pixel is about 0.0014 of the width 704 and 0.0021 of the
// height 470, so an edge that is one pixel off fails.
constexpr float kEps = 1e-4f;

// As with a real mouse, a press or move reports the button as held and a release reports none.
// sendEvent delivers at once, so the effects can be checked on the next line.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// With no moves the release comes at the point of the press, which makes it a click.
void drag(QWidget* w, QPoint from, std::initializer_list<QPoint> moves) {
  mouse(w, QEvent::MouseButtonPress, from);
  QPoint last = from;
  for (const QPoint& p : moves) mouse(w, QEvent::MouseMove, last = p);
  mouse(w, QEvent::MouseButtonRelease, last);
}

void expectRect(const qv_rect& r, float left, float top, float right, float bottom, const char* what) {
  EXPECT_NEAR(r.left, left, kEps) << what;
  EXPECT_NEAR(r.top, top, kEps) << what;
  EXPECT_NEAR(r.right, right, kEps) << what;
  EXPECT_NEAR(r.bottom, bottom, kEps) << what;
}

// Covers the whole log of the fake, in the order sent, whichever session the messages went to.
QStringList fisheyeFlags(const FakeLocalPlay& play) {
  QStringList out;
  for (const FakeLocalPlay::Call& call : play.calls("fisheyeMouse"))
    out << QJsonDocument::fromJson(call.text).object().value("mouse flag").toString();
  return out;
}

class PlayerPicture : public PlayerTest {
 protected:
  void SetUp() override {
    // The base must come first: it sets the folders that recordFile() writes to.
    PlayerTest::SetUp();
    player.resize(1058, 580);
    player.show();
    player.setFileName(recordFile(QStringLiteral("12_3_Gate_20260304050607.mp4")));
    ASSERT_TRUE(player.isPlaying());
    area = player.videoArea();
    area->setMinimumSize(0, 0);
    // Fixes the picture's size whatever the layout would give, because the expected fractions
    // below divide by 704 and 470.
    area->setFixedSize(704, 470);
  }
  void TearDown() override {
    // Takes back the cursor that zoom mode leaves set for the whole application, so the next test
    // starts without it.
    QGuiApplication::restoreOverrideCursor();
    PlayerTest::TearDown();
  }

  // Constructed before SetUp() runs and destroyed before the members of the base class, so the
  // fake outlives the player and can still take its last calls.
  Widget_Menu_OpenVideo player;
  QWidget* area = nullptr;
};

TEST_F(PlayerPicture, ZoomRectanglesAreDrawnAndShownNested) {
  player.zoom();
  EXPECT_TRUE(player.isZoomOn());
  EXPECT_FALSE(button(player, "fishBtn")->isEnabled()) << "no fisheye while zooming";
  // Ends the test on null, as the next line follows the pointer.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_NE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);

  // The band follows the mouse while the button is held; each picture the
  // session renders then carries it in red.
  mouse(area, QEvent::MouseButtonPress, {300, 200});
  // Dragging up and to the left still gives an upright rectangle of 200 x 150 pixels from {100,
  // 50}. Its right and bottom edges are the last pixels inside, as QRect counts them: 100 + 200 -
  // 1 = 299 and 50 + 150 - 1 = 199.
  mouse(area, QEvent::MouseMove, {100, 50});
  // The fake calls the draw callback on this thread, so exactly one rectangle can be expected
  // right after it.
  play().renderPicture();
  ASSERT_EQ(play().count("drawRect"), 1);
  const FakeLocalPlay::Call drawn = play().calls("drawRect").last();
  EXPECT_EQ(drawn.session, player.session().handle());
  EXPECT_EQ(drawn.colour.r, 1.0f);
  EXPECT_EQ(drawn.colour.g, 0.0f);
  expectRect(drawn.rect, 100.0f / 704, 50.0f / 470, 299.0f / 704, 199.0f / 470, "the band");
  mouse(area, QEvent::MouseButtonRelease, {100, 50});
  expectRect(play().calls("viewArea").last().rect, 100.0f / 704, 50.0f / 470, 299.0f / 704, 199.0f / 470,
             "the first zoom");
  // The release has used up the band, so later pictures do not go on showing it.
  EXPECT_TRUE(player.pictureControl()->zoomState().band.isNull());

  // 30 x 30 inside is 8 pixels of the first area: too small, sent again.
  drag(area, {10, 10}, {{40, 40}});
  // The view shows 200 x 150 pixels of the area, so the drag covers 30 * 200 / 704, about 8.5,
  // across and 30 * 150 / 470, about 9.6, down. The area sent is the unchanged first zoom.
  expectRect(play().calls("viewArea").last().rect, 100.0f / 704, 50.0f / 470, 299.0f / 704, 199.0f / 470,
             "a step too small");
  // The second rectangle is mapped through the first: the left edge is 100 + 352 * 200 / 704 = 200
  // and the top 50 + 235 * 150 / 470 = 125, while the right and bottom edges stay at 299 and 199.
  drag(area, {352, 235}, {{704, 470}});
  expectRect(play().calls("viewArea").last().rect, 200.0f / 704, 125.0f / 470, 299.0f / 704, 199.0f / 470,
             "the lower right quarter of the first zoom");
  drag(area, {50, 50}, {});
  expectRect(play().calls("viewArea").last().rect, 0, 0, 1, 1, "a click");

  // Leaving zoom mode while zoomed in: the whole picture, the arrow.
  drag(area, {100, 50}, {{300, 200}});
  // Taken after the drag, so the check below sees exactly one more area, the one sent on leaving
  // zoom mode.
  const int areas = play().count("viewArea");
  player.zoom();
  EXPECT_FALSE(player.isZoomOn());
  EXPECT_EQ(play().count("viewArea"), areas + 1);
  expectRect(play().calls("viewArea").last().rect, 0, 0, 1, 1, "zoom off");
  // An override cursor is still in place after zoom mode, now with the shape of the arrow.
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  EXPECT_TRUE(button(player, "fishBtn")->isEnabled());
  const int drawnBefore = play().count("drawRect");
  play().renderPicture();
  EXPECT_EQ(play().count("drawRect"), drawnBefore) << "nothing drawn outside zoom mode";
}

TEST_F(PlayerPicture, TheStopLeavesZoomAndNothingDrawsForTheOldSession) {
  player.zoom();
  drag(area, {100, 50}, {{300, 200}});
  // Drops the areas sent by the drag; otherwise indexOf() would find one of those instead of the
  // one sent by the stop.
  play().clearCalls();
  player.stop();
  EXPECT_FALSE(player.isZoomOn());
  const QStringList names = play().callNames();
  // The whole picture has to be restored first, while the session's handle is still open.
  EXPECT_LT(names.indexOf("viewArea"), names.indexOf("stop")) << names.join(',').toStdString();
  play().renderPicture();  // a picture the player's thread still had
  EXPECT_EQ(play().count("drawRect"), 0);
}

TEST_F(PlayerPicture, FisheyeModeSendsModesAndTheMouse) {
  QVAppSettings* settings = QVAppSettings::instance();
  // The edition is on only while the second player is constructed, which is when the button's
  // visibility is decided. The fixture's player was built without it, and the setting is put back
  // for the tests that follow.
  settings->setEdition(QVEditionFlag::fisheyeEdition, true);
  Widget_Menu_OpenVideo fisheye;
  settings->setEdition(QVEditionFlag::fisheyeEdition, false);
  fisheye.show();
  EXPECT_TRUE(button(fisheye, "fishBtn")->isVisible()) << "the fisheye edition offers the button";
  EXPECT_FALSE(button(player, "fishBtn")->isVisible()) << "others do not";
  // Starts a second session on the same fake, so the log now holds the calls of both players.
  fisheye.setFileName(recordFile(QStringLiteral("fish.mp4")));
  QWidget* picture = fisheye.videoArea();
  picture->setMinimumSize(0, 0);
  // Makes the expected fractions simple: {100, 150} is 100 / 400 = 0.25 across and 150 / 300 = 0.5
  // down.
  picture->setFixedSize(400, 300);
  auto* panel = fisheye.findChild<QVFisheyeModeWidget*>("fisheyeCtrlPanel");
  ASSERT_NE(panel, nullptr);

  mouse(picture, QEvent::MouseButtonPress, {100, 150});
  EXPECT_EQ(play().count("fisheyeMouse"), 0) << "fisheye mode is off";
  button(fisheye, "fishBtn")->click();
  EXPECT_TRUE(fisheye.isFisheyeOn());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(button(fisheye, "zoomBtn")->isEnabled()) << "no zoom while dewarping";
  EXPECT_EQ(play().count("fisheyeMode"), 0) << "nothing until a mode is chosen";
  fisheye.setFisheyeModeRsp(3);
  EXPECT_EQ(play().calls("fisheyeMode").last().value, 3);

  // A wheel before any press: the last point (0, 0).
  QWheelEvent wheel(QPointF(10, 10), QPointF(picture->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(picture, &wheel);
  QJsonObject sent = QJsonDocument::fromJson(play().calls("fisheyeMouse").last().text).object();
  EXPECT_EQ(sent.value("mouse flag").toString(), "mouse wheel");
  // The wheel's own position would give 10 / 400 = 0.025, and the press made before fisheye mode
  // was on would give 0.25. Neither counts as the last point.
  EXPECT_EQ(sent.value("mouse x").toDouble(), 0.0);
  EXPECT_EQ(sent.value("mouse delta").toInt(), 120);
  // A right press is sent as the left button's; a left double click comes
  // as four messages.
  mouse(picture, QEvent::MouseButtonPress, {200, 75}, Qt::RightButton);
  mouse(picture, QEvent::MouseButtonRelease, {200, 75}, Qt::RightButton);
  mouse(picture, QEvent::MouseButtonPress, {100, 150});
  mouse(picture, QEvent::MouseButtonRelease, {100, 150});
  mouse(picture, QEvent::MouseButtonDblClick, {100, 150});
  mouse(picture, QEvent::MouseButtonRelease, {100, 150});
  // mid(1) skips the wheel message. The first pair is the right button's press and release, the
  // other four are the double click in the order Qt delivers it: press, release, double click,
  // release.
  EXPECT_EQ(fisheyeFlags(play()).mid(1), (QStringList{"mouse lbutton down", "mouse lbutton up", "mouse lbutton down",
                                                      "mouse lbutton up", "mouse lbutton dbclick", "mouse lbutton up"}));
  // The last message is a release, so releases carry the mouse position too.
  sent = QJsonDocument::fromJson(play().calls("fisheyeMouse").last().text).object();
  EXPECT_DOUBLE_EQ(sent.value("mouse x").toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(sent.value("mouse y").toDouble(), 0.5);

  fisheye.pause();
  // Counted before the choice, because modes were already sent while playing.
  const int modes = play().count("fisheyeMode");
  fisheye.setFisheyeModeRsp(5);
  EXPECT_EQ(play().count("fisheyeMode"), modes) << "a mode chosen while paused is dropped";
  // Playback goes on before the panel is hidden, since a mode chosen during a pause would be
  // dropped.
  fisheye.play();

  // Hiding the panel: its reset, then no dewarping (41).
  play().clearCalls();
  button(fisheye, "fishBtn")->click();
  EXPECT_FALSE(fisheye.isFisheyeOn());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(button(fisheye, "zoomBtn")->isEnabled());
  // last() needs a list that is not empty, so this check has to end the test.
  ASSERT_FALSE(play().calls("fisheyeMode").isEmpty());
  // Only the last mode is compared: the panel's reset may send others before it, but no dewarping
  // has to be the final word.
  EXPECT_EQ(play().calls("fisheyeMode").last().value, 41);
  mouse(picture, QEvent::MouseButtonPress, {100, 150});
  EXPECT_EQ(play().count("fisheyeMouse"), 0);
}

TEST_F(PlayerPicture, TheWindowOpensOnceClosesWithItsSessionAndLeavesFullScreenOnEscape) {
  const QString a = recordFile(QStringLiteral("a.mp4"));
  const QString b = recordFile(QStringLiteral("b.mp4"));
  // Stops the session started by SetUp(), so that openSessions() further down counts only the
  // window's.
  player.stop();
  QVSingleFilePlayer window;
  // The counter is static and shared by all dialogs, so it is compared with its value from before
  // the opening.
  const int counted = Dialog_Base::m_wincount;
  window.openVideo(QString());
  EXPECT_FALSE(window.frame()->isVisible()) << "an empty path opens nothing";
  EXPECT_EQ(Dialog_Base::m_wincount, counted) << "the window holds back no alarm pop-up";
  window.openVideo(a);
  // Showing a window takes a while on the platform side; the window state is tested only once it
  // is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.frame()));
  Widget_Menu_OpenVideo* inside = window.player();
  EXPECT_TRUE(inside->isPlaying());
  // SetUp() has already started a session, so the number is compared with this one and not with 1.
  const int starts = play().count("start");
  window.openVideo(b);
  EXPECT_EQ(play().count("start"), starts) << "while the window shows, another file changes nothing";
  // The second path is not queued either: the list still holds only the first file.
  EXPECT_EQ(inside->filePaths(), QStringList{a});

  // A double click on the picture: the window manager's full screen; Escape
  // leaves it and keeps the window.
  QWidget* picture = inside->videoArea();
  mouse(picture, QEvent::MouseButtonDblClick, {20, 20});
  EXPECT_TRUE(window.isFullScreen());
  EXPECT_TRUE(window.frame()->windowState().testFlag(Qt::WindowFullScreen));
  // The key goes to the player inside, not to the window, so this also covers the way Escape takes
  // from there to the window.
  QTest::keyClick(inside, Qt::Key_Escape);
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_TRUE(window.frame()->isVisible());
  EXPECT_TRUE(inside->isPlaying());

  // Escape outside full screen closes the window, and its session with it.
  QTest::keyClick(inside, Qt::Key_Escape);
  EXPECT_FALSE(window.frame()->isVisible());
  EXPECT_FALSE(inside->isPlaying());
  // The session has really been stopped on the device interface, not just marked as ended in the
  // player.
  EXPECT_EQ(play().openSessions(), 0);

  // Closed from full screen by its close button: the next opening shows
  // the normal window again.
  window.openVideo(b);
  mouse(inside->videoArea(), QEvent::MouseButtonDblClick, {20, 20});
  ASSERT_TRUE(window.isFullScreen());
  // Closing has to leave full screen as well as end the session, or the next opening would still
  // count as full screen.
  window.frame()->closeDialog();
  EXPECT_FALSE(inside->isPlaying());
  EXPECT_FALSE(window.isFullScreen());
  window.openVideo(a);
  EXPECT_FALSE(window.isFullScreen());
  // File b was added by its second opening, since the first was ignored while the window showed.
  // File a was opened twice but is listed once, in its first place.
  EXPECT_EQ(inside->filePaths(), (QStringList{a, b})) << "the list is kept across closing and opening";
}

}  // namespace
}  // namespace lptest
