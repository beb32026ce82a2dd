// The output side of a stream play instance: its renderer, the fisheye
// switch with the codes 34 and 35, and the forwarding of drawing requests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "StreamHarness.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/PlayTestUtil.h"

namespace {

using qvplaytest::StreamHarness;

QVOsdInfo Osd(const char* text) {
  QVOsdInfo osd{};
  std::strncpy(osd.fontName, "Sans", sizeof osd.fontName - 1);
  osd.fontSize = 12;
  std::strncpy(osd.text, text, sizeof osd.text - 1);
  return osd;
}

void DrawNothing(void*, unsigned, unsigned, void*, unsigned, unsigned) {}

TEST(StreamOutput, FisheyePicturesSwitchTheCoreRendererAndSendCodes) {
  auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_GE(frames.size(), 30u);
  frames.resize(30);
  for (size_t i = 10; i < 20; ++i) QVMarkFisheye(frames[i].head);

  StreamHarness h(2, true, 4);
  ASSERT_EQ(QVPlayFishSetMode(h.handle(), 3), 0);
  EXPECT_TRUE(h.log().FishModes().empty());  // nothing fisheye shown yet
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForDistinct(30, 10000));
  h.waitQuiescent();
  EXPECT_EQ(h.log().FishModes(), (std::vector<int>{3, 41}));
  std::vector<unsigned> render;
  for (unsigned c : h.codes())
    if (c == QVPLAY_MSG_FISHEYE_ON || c == QVPLAY_MSG_FISHEYE_OFF) render.push_back(c);
  EXPECT_EQ(render, (std::vector<unsigned>{34, 35}));
  EXPECT_EQ(h.renderersMade(), 1);
}

// Each decoded picture may come with a copy its renderer scaled on the
// decoding thread (the view of a grid cell on a software rasteriser): the
// render step hands the picture's own copy along with it, never another's.
TEST(StreamOutput, DecodedPicturesComeWithTheirOwnCopyScaledAhead) {
  auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_GE(frames.size(), 30u);
  frames.resize(30);
  StreamHarness h(2, true, 4);
  h.log().SetPrepareSize(88, 72);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForDistinct(30, 10000));
  h.waitQuiescent();
  int prepared = 0;
  for (const QVRenderedPicture& p : h.log().Pictures()) {
    EXPECT_EQ(p.offered, p.prepared) << "a copy of another picture or size came with a picture";
    prepared += p.prepared;
  }
  // A copy is skipped only while the render step holds the renderer.
  EXPECT_GT(prepared, 0);
}

TEST(StreamOutput, RenderEventsGoOutEvenWithAMessageWindow) {
  auto frames = qvplaytest::loadFixture("h264_cif");
  frames.resize(4);
  QVMarkFisheye(frames[2].head);
  QVMarkFisheye(frames[3].head);
  StreamHarness h(2, true, 4);
  QVPlaySetCallbackMessage(h.handle(), reinterpret_cast<void*>(1), 1024, nullptr);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForDistinct(4, 10000));
  h.waitQuiescent();
  // Code 11 is silenced by the window, 34 is not.
  EXPECT_EQ(h.codes(), (std::vector<unsigned>{34}));
}

TEST(StreamOutput, OtherRendererIsReplacedOnFisheyeSwitchAndKeepsItsState) {
  StreamHarness h(2, true, 0);
  ASSERT_EQ(h.renderersMade(), 1);
  EXPECT_FALSE(h.lastRendererFishEye());
  const QVOsdInfo osd = Osd("camera 1");
  ASSERT_EQ(QVPlaySetOsdString(h.handle(), 5, &osd), 0);
  ASSERT_EQ(QVPlayRegisterDrawFun(h.handle(), &DrawNothing, nullptr), 0);

  ASSERT_EQ(QVPlayFishSetMode(h.handle(), 3), 0);
  EXPECT_EQ(h.renderersMade(), 2);
  EXPECT_TRUE(h.lastRendererFishEye());
  ASSERT_EQ(QVPlayFishSetMode(h.handle(), 7), 0);  // already fisheye-capable: kept
  EXPECT_EQ(h.renderersMade(), 2);
  ASSERT_EQ(QVPlayFishSetMode(h.handle(), 41), 0);
  EXPECT_EQ(h.renderersMade(), 3);
  EXPECT_FALSE(h.lastRendererFishEye());
  EXPECT_EQ(h.log().FishModes(), (std::vector<int>{3, 7, 41}));

  QVOsdInfo all[36];
  bool used[36];
  ASSERT_EQ(QVPlayGetAllOsdstring(h.handle(), all, used), 0);
  EXPECT_TRUE(used[5]);
  EXPECT_STREQ(all[5].text, "camera 1");
  EXPECT_FALSE(used[4]);
}

TEST(StreamOutput, ForwardersWithoutARenderer) {
  StreamHarness h(2, false);
  const QVOsdInfo osd = Osd("x");
  qv_rect rect{0.1f, 0.1f, 0.5f, 0.5f};
  qv_color color{1, 0, 0};
  int w = -7, hgt = -7;
  EXPECT_EQ(QVPlaySetOsdString(h.handle(), 1, &osd), 0);
  EXPECT_EQ(QVPlayRemoveOsdstring(h.handle(), 1), 0);
  EXPECT_EQ(QVPlayAdjustViewArea(h.handle(), 0, 10, 0, 10), 0);
  EXPECT_EQ(QVPlayRegisterDrawFun(h.handle(), &DrawNothing, nullptr), 0);
  EXPECT_EQ(QVPlayGetPlayPicSize(h.handle(), &w, &hgt), 0);
  EXPECT_EQ(w, -7);
  EXPECT_EQ(QVPlayRegisterSdkwrapperDrawCallback(h.handle(), nullptr, nullptr), -1);
  EXPECT_EQ(QVPlayUploadPictureFromMemory(h.handle(), "abc", 3), -1);
  EXPECT_EQ(QVPlayDeletePicture(h.handle(), 1), -1);
  EXPECT_EQ(QVPlaySetColor(h.handle(), &color), -1);
  EXPECT_EQ(QVPlayDrawLine(h.handle(), &rect, 1), -1);
  EXPECT_EQ(QVPlayDrawText(h.handle(), "t", &rect), -1);
  EXPECT_EQ(QVPlayDrawPicture(h.handle(), 1, &rect, 0.5f), -1);
  EXPECT_EQ(QVPlayFishControl(h.handle(), nullptr), 0);
}

TEST(StreamOutput, ForwardersWithARendererAndPictureSizeAndChannel) {
  auto frames = qvplaytest::loadFixture("h264_cif");
  frames.resize(3);
  for (auto& f : frames) QVSetFrameChannel(f.head, 5);
  StreamHarness h(2);
  qv_rect rect{0.1f, 0.1f, 0.5f, 0.5f};
  qv_color color{1, 0, 0};
  EXPECT_EQ(QVPlaySetColor(h.handle(), &color), 0);
  EXPECT_EQ(QVPlayDrawRect(h.handle(), &rect, 1), 0);
  EXPECT_EQ(QVPlayDrawSolidRect(h.handle(), &rect, 1, 0.5f), 0);
  EXPECT_EQ(QVPlayDrawHollowCircle(h.handle(), &rect, 1), 0);
  EXPECT_EQ(h.log().DrawCalls(), 4u);
  EXPECT_EQ(QVPlayRegisterSdkwrapperDrawCallback(h.handle(), nullptr, nullptr), 0);
  const int id = QVPlayUploadPictureFromMemory(h.handle(), "not a png", 9);
  EXPECT_GE(id, 1);
  EXPECT_EQ(QVPlayDeletePicture(h.handle(), id), 0);

  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForDistinct(3, 10000));
  int w = 0, hgt = 0;
  EXPECT_EQ(QVPlayGetPlayPicSize(h.handle(), &w, &hgt), 0);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(hgt, 288);
  for (const auto& p : h.log().Pictures()) EXPECT_EQ(p.channel, 5);

  // A null view keeps the renderer: drawing still reaches it.
  EXPECT_EQ(QVPlaySetPlayWnd(h.handle(), nullptr), 0);
  EXPECT_EQ(QVPlaySetColor(h.handle(), &color), 0);
  EXPECT_EQ(h.renderersMade(), 1);
}

}  // namespace

namespace {

struct OverlayCalls {
  void* handle = nullptr;
  std::atomic<int> ok{0};
  std::atomic<int> failed{0};
};

// The wrapper's draw callback: draws over the picture from inside Update.
void DrawOverlay(void*, void* user) {
  auto* calls = static_cast<OverlayCalls*>(user);
  const qv_rect rect{0.2f, 0.2f, 0.4f, 0.4f};
  (QVPlayDrawRect(calls->handle, &rect, 1) == 0 ? calls->ok : calls->failed)++;
}

// Drawing calls from another thread while fisheye switches replace the
// renderer reach a live renderer (the TSan build sees no race on it), and the
// wrapper's drawing from its callback inside Update still goes straight
// through on the render task.
TEST(StreamOutput, DrawingWhileFisheyeSwitchesReplaceTheRenderer) {
  StreamHarness h(2, true, 0);
  std::atomic<bool> stop{false};
  std::atomic<int> drawn{0};
  std::thread drawer([&] {
    const qv_rect rect{0.1f, 0.1f, 0.5f, 0.5f};
    const qv_color color{0, 1, 0};
    while (!stop) {
      if (QVPlaySetColor(h.handle(), &color) == 0 && QVPlayDrawRect(h.handle(), &rect, 1) == 0) ++drawn;
    }
  });
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(QVPlayFishSetMode(h.handle(), i % 2 == 0 ? 3 : 41), 0);
    if (i % 20 != 0) continue;
    const int seen = drawn.load();  // let the drawer in between replacements
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (drawn.load() == seen && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
  stop = true;
  drawer.join();
  EXPECT_EQ(h.renderersMade(), 201);
  EXPECT_GT(drawn.load(), 0);
  EXPECT_EQ(h.log().DrawCalls(), 2u * (uint64_t)drawn.load());  // every call reached a renderer

  auto frames = qvplaytest::loadFixture("h264_cif");
  frames.resize(3);
  OverlayCalls calls;
  calls.handle = h.handle();
  ASSERT_EQ(QVPlayRegisterSdkwrapperDrawCallback(h.handle(), &DrawOverlay, &calls), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForDistinct(3, 10000));
  h.waitQuiescent();
  EXPECT_GE(calls.ok.load(), 3);
  EXPECT_EQ(calls.failed.load(), 0);
}

}  // namespace
