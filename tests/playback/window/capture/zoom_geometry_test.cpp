// The digital zoom's arithmetic: gestures on a 400 x 300 video area and
// what the player is then told to show, nested zooms, refused small steps,
// clicks that show the whole picture again, and the rubber band drawn.
#include <gtest/gtest.h>

#include <vector>

#include "playback/window/Widget_Playback_Video.h"
#include "playback/window/capture/CaptureVideo.h"
#include "playback/window/capture/PlaybackZoom.h"

namespace {

using pbtest::kVideo;
using pbtest::kZoomEps;

// One mouse drag: the button goes down at press, moves are the positions passed while it is held,
// and play() adds the release. An empty moves list is therefore a click.
struct Gesture {
  QPoint press;
  std::vector<QPoint> moves;
};

// Each edge has its own EXPECT, so a wrong rectangle reports all its wrong edges in one run,
// labelled with the case they belong to.
void expectRect(const qv_rect& r, float left, float top, float right, float bottom, const char* what) {
  EXPECT_NEAR(r.left, left, kZoomEps) << what;
  EXPECT_NEAR(r.top, top, kZoomEps) << what;
  EXPECT_NEAR(r.right, right, kZoomEps) << what;
  EXPECT_NEAR(r.bottom, bottom, kZoomEps) << what;
}

// Runs the gestures in order on one state, so the area left by one gesture is what the next one
// zooms into. Only the rectangle of the last release is returned. It starts at -1 on every side,
// which no case expects, so an empty gesture list cannot pass by accident.
qv_rect play(playbackzoom::ZoomState& state, const std::vector<Gesture>& gestures) {
  qv_rect sent{-1, -1, -1, -1};
  for (const Gesture& g : gestures) {
    playbackzoom::press(state, g.press);
    for (const QPoint& p : g.moves) playbackzoom::move(state, p);
    sent = playbackzoom::release(state, kVideo);
    EXPECT_TRUE(state.band.isNull()) << "the band is gone after every release";
    EXPECT_FALSE(state.pressed);
  }
  return sent;
}

}  // namespace

TEST(PlaybackZoom, GesturesGiveTheShownPartOfThePicture) {
  const Gesture first{{100, 50}, {{200, 120}, {300, 200}}};
  // The expected right and bottom edges use the last pixel inside the area, left + width - 1. For
  // the first drag the width is 300 - 100 = 200, so right is 299 / 400 = 0.7475 and bottom is 199
  // / 300 = 0.66333. In the refused step the band of 16 x 40 scales by 0.5 to 8 x 20, and the 8
  // alone is enough to refuse it.
  const struct {
    const char* what;
    std::vector<Gesture> gestures;
    float left, top, right, bottom;
    QRect area;
  } cases[] = {
      {"first drag: right and bottom are the last pixel", {first}, 0.25f, 0.16667f, 0.7475f, 0.66333f,
       QRect(100, 50, 200, 150)},
      {"dragged up and left gives the same area", {{{300, 200}, {{200, 120}, {100, 50}}}}, 0.25f, 0.16667f, 0.7475f,
       0.66333f, QRect(100, 50, 200, 150)},
      {"click right after entering shows the whole picture", {{{10, 10}, {}}}, 0, 0, 1, 1, QRect()},
      {"a drag under 4 pixels in x is a click", {{{100, 50}, {{103, 150}}}}, 0, 0, 1, 1, QRect()},
      {"a purely horizontal drag is a click", {{{100, 50}, {{300, 52}}}}, 0, 0, 1, 1, QRect()},
      // A = (100, 50, 200 x 150): k = 0.5 both ways, so the band (0, 0, 200 x
      // 150) becomes (100, 50, 100 x 75).
      {"a second drag zooms inside the first", {first, {{0, 0}, {{200, 150}}}}, 0.25f, 0.16667f, 0.4975f, 0.41333f,
       QRect(100, 50, 100, 75)},
      {"a step scaled below 10 pixels keeps the first area and sends it again", {first, {{0, 0}, {{16, 40}}}}, 0.25f,
       0.16667f, 0.7475f, 0.66333f, QRect(100, 50, 200, 150)},
      {"a click after two zooms shows the whole picture",
       {first, {{0, 0}, {{200, 150}}}, {{50, 50}, {}}},
       0,
       0,
       1,
       1,
       QRect()},
      {"moves within 2 pixels of the last point are ignored", {{{100, 50}, {{104, 54}, {106, 56}}}}, 0.25f, 0.16667f,
       103.0f / 400, 53.0f / 300, QRect(100, 50, 4, 4)},
  };
  for (const auto& c : cases) {
    playbackzoom::ZoomState state;
    const qv_rect sent = play(state, c.gestures);
    expectRect(sent, c.left, c.top, c.right, c.bottom, c.what);
    // A null area stands for the whole picture. The last case keeps an area of 4 x 4, so the limit
    // of 10 pixels does not hold for a first zoom, only for a step inside an existing one.
    EXPECT_EQ(state.area, c.area) << c.what;
  }
}

TEST(PlaybackZoom, TheBandFollowsTheHeldButtonOnly) {
  playbackzoom::ZoomState state;
  EXPECT_FALSE(playbackzoom::move(state, {300, 200})) << "no press, no band";
  EXPECT_TRUE(state.band.isNull());

  playbackzoom::press(state, {100, 50});
  // The pointer is 150 pixels away in y but only 2 in x, so distance on one axis does not make up
  // for the other.
  EXPECT_FALSE(playbackzoom::move(state, {102, 200})) << "too close in x";
  EXPECT_TRUE(playbackzoom::move(state, {300, 200}));
  EXPECT_EQ(state.band, QRect(100, 50, 200, 150));
  expectRect(Widget_Playback_Video::bandFraction(state.band, 400, 300), 0.25f, 0.16667f, 0.7475f, 0.66333f, "band drawn");

  // A click: the press is over, a later move without press draws nothing.
  playbackzoom::ZoomState clicked;
  playbackzoom::press(clicked, {20, 20});
  playbackzoom::release(clicked, kVideo);
  EXPECT_FALSE(playbackzoom::move(clicked, {200, 200}));
  EXPECT_TRUE(clicked.band.isNull());
}

TEST(PlaybackZoom, NullRectanglesAndEmptyAreas) {
  expectRect(Widget_Playback_Video::bandFraction(QRect(), 400, 300), 0, 0, -1.0f / 400, -1.0f / 300, "null band");
  expectRect(playbackzoom::viewRect(QRect(), kVideo), 0, 0, 1, 1, "null area");
  // A default QSize is -1 x -1, so there is nothing to divide by and the whole picture is the
  // answer.
  expectRect(playbackzoom::viewRect(QRect(100, 50, 200, 150), QSize()), 0, 0, 1, 1, "no video size");
  EXPECT_EQ(playbackzoom::nextArea(QRect(0, 0, 50, 50), QRect(10, 10, 100, 100), QSize()), QRect(10, 10, 100, 100))
      << "no video size: the area stays";
  // The area held before is dropped, not kept: this is how a click leaves the zoom.
  EXPECT_EQ(playbackzoom::nextArea(QRect(), QRect(10, 10, 100, 100), kVideo), QRect()) << "a null band";
}
