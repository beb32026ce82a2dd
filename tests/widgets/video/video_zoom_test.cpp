// The digital zoom's arithmetic: gestures on a video area and what the
// player is then told to show, nested zooms, refused small steps, clicks
// that show the whole picture again, and the rubber band drawn.
#include <gtest/gtest.h>

#include <vector>

#include "widgets/video/VideoZoom.h"

namespace {

const QSize kVideo(400, 300);
// The player's picture area at its smallest.
const QSize kPlayer(704, 470);
constexpr float kZoomEps = 1e-4f;

struct Gesture {
  QPoint press;
  std::vector<QPoint> moves;
};

void expectRect(const qv_rect& r, float left, float top, float right, float bottom, const char* what) {
  EXPECT_NEAR(r.left, left, kZoomEps) << what;
  EXPECT_NEAR(r.top, top, kZoomEps) << what;
  EXPECT_NEAR(r.right, right, kZoomEps) << what;
  EXPECT_NEAR(r.bottom, bottom, kZoomEps) << what;
}

qv_rect play(videozoom::ZoomState& state, const std::vector<Gesture>& gestures, QSize video = kVideo) {
  qv_rect sent{-1, -1, -1, -1};
  for (const Gesture& g : gestures) {
    videozoom::press(state, g.press);
    for (const QPoint& p : g.moves) videozoom::move(state, p);
    sent = videozoom::release(state, video);
    EXPECT_TRUE(state.band.isNull()) << "the band is gone after every release";
    EXPECT_FALSE(state.pressed);
  }
  return sent;
}

}  // namespace

TEST(VideoZoom, GesturesGiveTheShownPartOfThePicture) {
  const Gesture first{{100, 50}, {{200, 120}, {300, 200}}};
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
    videozoom::ZoomState state;
    const qv_rect sent = play(state, c.gestures);
    expectRect(sent, c.left, c.top, c.right, c.bottom, c.what);
    EXPECT_EQ(state.area, c.area) << c.what;
  }
}

// Nested zooms on the single-file player's picture area, each step scaled
// into the area already shown; a resize between two drags scales the
// stored area by the new size.
TEST(VideoZoom, NestedZoomsOnThePlayersPicture) {
  const Gesture first{{300, 200}, {{200, 120}, {100, 50}}};  // band (100, 50) 200 x 150
  const struct {
    const char* what;
    std::vector<Gesture> gestures;
    QSize video;
    QRect area;
    float left, top, right, bottom;
  } cases[] = {
      {"a first drag up and left", {first}, kPlayer, QRect(100, 50, 200, 150), 100.0f / 704, 50.0f / 470,
       299.0f / 704, 199.0f / 470},
      // E = 200 / 704: 30 pixels become 8, below 10.
      {"a 30 x 30 step inside is too small: the area stays and is sent again", {first, {{10, 10}, {{40, 40}}}},
       kPlayer, QRect(100, 50, 200, 150), 100.0f / 704, 50.0f / 470, 299.0f / 704, 199.0f / 470},
      // E = 200 / 704, F = 150 / 470: (352, 235) 352 x 235 becomes
      // (100 + 100, 50 + 75) 100 x 75.
      {"the lower right quarter of the first area",
       {first, {{352, 235}, {{704, 470}}}},
       kPlayer,
       QRect(200, 125, 100, 75),
       200.0f / 704,
       125.0f / 470,
       299.0f / 704,
       199.0f / 470},
      // Then the upper left half of that: (0, 0) 352 x 235 in pixels of the
      // area, E = 100 / 704, F = 75 / 470: 50 x 37.
      {"three levels deep",
       {first, {{352, 235}, {{704, 470}}}, {{0, 0}, {{352, 235}}}},
       kPlayer,
       QRect(200, 125, 50, 37),
       200.0f / 704,
       125.0f / 470,
       249.0f / 704,
       161.0f / 470},
      {"a step that moved away and came back uses the last accepted band",
       {{{100, 100}, {{300, 300}, {100, 100}}}},
       kPlayer,
       QRect(100, 100, 200, 200),
       100.0f / 704,
       100.0f / 470,
       299.0f / 704,
       299.0f / 470},
      {"a drag 100 x 3 is no band: the whole picture", {first, {{100, 100}, {{200, 103}}}}, kPlayer, QRect(), 0, 0, 1,
       1},
      {"a click at any depth: the whole picture", {first, {{352, 235}, {{704, 470}}}, {{5, 5}, {}}}, kPlayer, QRect(),
       0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    videozoom::ZoomState state;
    const qv_rect sent = play(state, c.gestures, c.video);
    EXPECT_EQ(state.area, c.area) << c.what;
    expectRect(sent, c.left, c.top, c.right, c.bottom, c.what);
  }

  // The stored area is in pixels of the size at the end of the first drag;
  // the picture grew to 1408 x 940 before the second: E = 200 / 1408.
  videozoom::ZoomState resized;
  play(resized, {first}, kPlayer);
  play(resized, {{{0, 0}, {{704, 470}}}}, QSize(1408, 940));
  EXPECT_EQ(resized.area, QRect(100, 50, 100, 75));
}

TEST(VideoZoom, PositionsRoundHalvesUp) {
  const struct {
    QPointF in;
    QPoint out;
  } cases[] = {{{2.5, 2.4}, {3, 2}}, {{-2.5, -2.6}, {-2, -3}}, {{0.49, 0.5}, {0, 1}}, {{703.5, 469.5}, {704, 470}}};
  for (const auto& c : cases) EXPECT_EQ(videozoom::eventPoint(c.in), c.out) << c.in.x() << "," << c.in.y();
}

TEST(VideoZoom, TheBandFollowsTheHeldButtonOnly) {
  videozoom::ZoomState state;
  EXPECT_FALSE(videozoom::move(state, {300, 200})) << "no press, no band";
  EXPECT_TRUE(state.band.isNull());

  videozoom::press(state, {100, 50});
  EXPECT_FALSE(videozoom::move(state, {102, 200})) << "too close in x";
  EXPECT_TRUE(videozoom::move(state, {300, 200}));
  EXPECT_EQ(state.band, QRect(100, 50, 200, 150));
  expectRect(videozoom::bandRect(state.band, 400, 300), 0.25f, 0.16667f, 0.7475f, 0.66333f, "band drawn");

  // A click: the press is over, a later move without press draws nothing.
  videozoom::ZoomState clicked;
  videozoom::press(clicked, {20, 20});
  videozoom::release(clicked, kVideo);
  EXPECT_FALSE(videozoom::move(clicked, {200, 200}));
  EXPECT_TRUE(clicked.band.isNull());
}

TEST(VideoZoom, NullRectanglesAndEmptyAreas) {
  expectRect(videozoom::bandRect(QRect(), 400, 300), 0, 0, -1.0f / 400, -1.0f / 300, "null band");
  expectRect(videozoom::viewRect(QRect(), kVideo), 0, 0, 1, 1, "null area");
  expectRect(videozoom::viewRect(QRect(100, 50, 200, 150), QSize()), 0, 0, 1, 1, "no video size");
  EXPECT_EQ(videozoom::nextArea(QRect(0, 0, 50, 50), QRect(10, 10, 100, 100), QSize()), QRect(10, 10, 100, 100))
      << "no video size: the area stays";
  EXPECT_EQ(videozoom::nextArea(QRect(), QRect(10, 10, 100, 100), kVideo), QRect()) << "a null band";
}
