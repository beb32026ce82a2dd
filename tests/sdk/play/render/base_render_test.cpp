// Render base: rectangle arithmetic, view area, OSD table, draw function,
// picture table and handover.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <thread>

#include "RenderTestUtil.h"
#include "sdk/play/render/BaseRender.h"
#include "sdk/play/render/QvPng.h"

namespace {

// Makes a window handle from a plain number, so the tests need no real window.
void* Window(uintptr_t id) { return reinterpret_cast<void*>(id); }

// Two RGBA pixels side by side; width and height differ, so a decoder that swaps them is noticed.
std::vector<uint8_t> SmallPng() {
  return rendertest::EncodePng(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8});
}

// A new fixture is built for each test, so the shared renderer starts with no pictures, no OSD
// records and no zoom. Tests that go through a table of cases build their own renderers instead.
class BaseRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { qv_png::load_dll(nullptr); }
  CBaseRender render{Window(0x42), false};
};

// Compares all four edges; since it yields only a bool, the expectations add Show to their
// messages to make a mismatch readable.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + "}";
}

// One row of the fitting table: picture size, proportion mode, the window offered and the target
// expected inside it.
struct FitCase {
  int picW, picH, mode;
  RECT window, target;
};

// The fitted side is rounded down and half the leftover, rounded down too, is taken off both ends.
// For 1920x1080 in 1000x1000 the height is 562 and the margin (1000 - 562) / 2 = 219, giving 219
// to 781. An odd leftover therefore makes the target one pixel larger than the fitted size: width
// 533 leaves 467, the margin is 233, and 233 to 767 is 534 wide.
TEST_F(BaseRenderTest, FitsTargetRectanglePerProportionMode) {
  const FitCase cases[] = {
      {1920, 1080, 1, {0, 0, 1000, 1000}, {0, 219, 1000, 781}},  // own aspect: height 562
      {1920, 1080, 3, {0, 0, 1000, 1000}, {0, 219, 1000, 781}},  // 16:9 gives the same
      {1920, 1080, 2, {0, 0, 1000, 1000}, {0, 125, 1000, 875}},  // 4:3: height 750
      {1920, 1080, 2, {0, 0, 1000, 400}, {233, 0, 767, 400}},    // 4:3: width 1600 / 3 = 533
      {1920, 1080, 0, {0, 0, 1000, 400}, {0, 0, 1000, 400}},     // stretch
      {1920, 1080, 5, {0, 0, 1000, 400}, {0, 0, 1000, 400}},     // unknown mode stretches
      {1920, 1080, 1, {0, 0, 1000, 400}, {144, 0, 856, 400}},    // own aspect, wide window: width 711
      {1920, 1080, 3, {10, 20, 1010, 1020}, {10, 239, 1010, 801}},  // window not at the origin
      {704, 576, 1, {0, 0, 1001, 1000}, {0, 90, 1001, 910}},     // fitted 819, odd difference 181
  };
  for (const FitCase& c : cases) {
    // A new renderer per row keeps the mode and size of one case out of the next.
    CBaseRender r(Window(1), false);
    r.SetPicSize(c.picW, c.picH);
    r.RenderActualProportion(c.mode);
    RECT pic{}, target{};
    r.GetPicRectAndBltRect(pic, target, c.window);
    EXPECT_TRUE(SameRect(target, c.target)) << "mode " << c.mode << " window " << Show(c.window) << ": got "
                                            << Show(target) << " expected " << Show(c.target);
    // Without a zoom the source is the whole picture, whatever the mode or window.
    EXPECT_TRUE(SameRect(pic, RECT{0, 0, c.picW, c.picH})) << Show(pic);
  }
}

// The edges come in the argument order of AdjustViewArea (left, right, top, bottom), while the
// expected rectangle uses the RECT order (left, top, right, bottom). Take care when adding rows.
struct ZoomCase {
  int left, right, top, bottom;
  bool zoom;
  RECT pic;
};

// Each edge is judged by itself. A negative left or top falls back to 0, and a right or bottom
// that lies beyond the picture or before its opposite edge falls back to the picture's size. So
// (700, 600, 400, 300) keeps 700 and 400 and runs on to 1920 and 1080.
TEST_F(BaseRenderTest, ViewAreaSetsZoomAndPictureRectangle) {
  const ZoomCase cases[] = {
      {0, 1920, 0, 1080, false, {0, 0, 1920, 1080}},        // whole picture ends a zoom
      {480, 1440, 270, 810, true, {480, 270, 1440, 810}},   // middle half
      {0, 960, 0, 540, true, {0, 0, 960, 540}},             // top-left quarter
      {960, 1920, 540, 1080, true, {960, 540, 1920, 1080}},  // right edge at the width keeps it
      {960, 2500, 540, 2000, true, {960, 540, 1920, 1080}},  // beyond the picture keeps its edges
      {-10, 500, -5, 300, true, {0, 0, 500, 300}},          // negative edges ignored
      {700, 600, 400, 300, true, {700, 400, 1920, 1080}},   // reversed edges ignored
  };
  for (const ZoomCase& c : cases) {
    CBaseRender r(Window(1), false);
    r.SetPicSize(1920, 1080);
    const int before = r.GetViewState().viewAreaChangeCount;
    EXPECT_EQ(0, r.AdjustViewArea(c.left, c.right, c.top, c.bottom));
    const CBaseRender::ViewState s = r.GetViewState();
    EXPECT_EQ(c.zoom, s.zoom) << c.left << "," << c.right;
    // Every call counts as a change, including the one that selects the whole picture and so ends
    // the zoom.
    EXPECT_EQ(before + 1, s.viewAreaChangeCount);
    // The state keeps the area as it was requested, even with edges outside the picture; the
    // corrected values appear only in the picture rectangle below.
    EXPECT_TRUE(SameRect(s.viewArea, RECT{c.left, c.top, c.right, c.bottom}));
    RECT pic{}, target{};
    r.GetPicRectAndBltRect(pic, target, RECT{0, 0, 800, 600});
    EXPECT_TRUE(SameRect(pic, c.pic)) << "area " << c.left << "," << c.right << "," << c.top << "," << c.bottom
                                      << ": got " << Show(pic);
  }
}

// The aspect must come from the visible part, not from the whole picture. The 540x540 part fills
// the height of 500 and is centred between 250 and 750; the full 16:9 picture would have given 56
// to 944.
TEST_F(BaseRenderTest, OwnAspectFitsTheZoomedPart) {
  render.SetPicSize(1920, 1080);
  render.RenderActualProportion(kQvProportionOwnAspect);
  render.AdjustViewArea(0, 540, 0, 540);  // a square part
  RECT pic{}, target{};
  render.GetPicRectAndBltRect(pic, target, RECT{0, 0, 1000, 500});
  EXPECT_TRUE(SameRect(target, RECT{250, 0, 750, 500})) << Show(target);
}

// Valid positions run from 0 to 35. Both ends are tried along with their neighbours -1 and 36,
// which must be refused.
TEST_F(BaseRenderTest, OsdTableKeepsRecordsAndRejectsBadPositions) {
  QVOsdInfo osd{};
  std::strcpy(osd.fontName, "Sans");
  std::strcpy(osd.text, "Gate 3");
  osd.fontSize = 14;
  osd.red = 200;
  osd.left = 5;
  EXPECT_EQ(-1, render.SetOsdString(36, osd));
  EXPECT_EQ(-1, render.SetOsdString(-1, osd));
  EXPECT_EQ(-1, render.RemoveOsdstring(36));
  EXPECT_EQ(0, render.SetOsdString(35, osd));
  EXPECT_EQ(0, render.SetOsdString(0, osd));
  EXPECT_EQ(0, render.RemoveOsdstring(0));

  QVOsdInfo records[CBaseRender::kOsdCount];
  bool used[CBaseRender::kOsdCount];
  // All flags start as true, so a slot the call fails to write shows up in the EXPECT_FALSE
  // checks.
  std::memset(used, 1, sizeof(used));
  EXPECT_EQ(0, render.GetAllOsdstring(records, used));
  EXPECT_FALSE(used[0]);
  EXPECT_STREQ("Gate 3", records[0].text);  // removed slots keep their record
  EXPECT_TRUE(used[35]);
  EXPECT_EQ(200, records[35].red);
  for (int i = 1; i < 35; ++i) EXPECT_FALSE(used[i]) << i;
}

// Does nothing; only its address matters, as the value that registration must store.
void DrawFunA(void*, unsigned, unsigned, void*, unsigned, unsigned) {}

// A callback is accepted for the renderer's own window, 0x42 here, or for a null window; any other
// handle is refused and leaves the stored function alone. Registering a null function clears it.
TEST_F(BaseRenderTest, DrawFunctionOnlyForItsOwnWindow) {
  int user = 0;
  EXPECT_EQ(-1, render.RegisterDrawFun(DrawFunA, &user, Window(0x43)));
  EXPECT_EQ(nullptr, render.GetViewState().drawFun);
  EXPECT_EQ(0, render.RegisterDrawFun(DrawFunA, &user, nullptr));
  EXPECT_EQ(&DrawFunA, render.GetViewState().drawFun);
  EXPECT_EQ(0, render.RegisterDrawFun(DrawFunA, &user, Window(0x42)));
  EXPECT_EQ(0, render.RegisterDrawFun(nullptr, &user, nullptr));
  EXPECT_EQ(nullptr, render.GetViewState().drawFun);
}

// The table has 16 places with ids from 1. With all of them taken the next upload fails, and after
// picture 5 is deleted that id is the only free one, so the next upload must return it.
TEST_F(BaseRenderTest, PictureIdsRunOutAndAreReused) {
  const std::vector<uint8_t> png = SmallPng();
  for (int expected = 1; expected <= 16; ++expected)
    EXPECT_EQ(expected, render.UploadPictureFromMemory((const char*)png.data(), (int)png.size()));
  EXPECT_EQ(-1, render.UploadPictureFromMemory((const char*)png.data(), (int)png.size()));
  EXPECT_EQ(0, render.DeletePicture(5));
  // Ids outside the table still answer 0, so this result does not tell a caller whether anything
  // was deleted.
  EXPECT_EQ(0, render.DeletePicture(0));   // out of range: ignored
  EXPECT_EQ(0, render.DeletePicture(17));
  EXPECT_EQ(5, render.UploadPictureFromMemory((const char*)png.data(), (int)png.size()));
}

// An upload is refused only for a null pointer or a size that is not positive. Other bytes are
// stored and get an id whether or not they decode, so a valid id does not guarantee a decoded
// frame.
TEST_F(BaseRenderTest, UploadKeepsCopyAndDecodesOnlyPng) {
  const std::vector<uint8_t> png = SmallPng();
  const char junk[] = "this is not a png at all";
  EXPECT_EQ(-1, render.UploadPictureFromMemory(junk, 0));
  EXPECT_EQ(-1, render.UploadPictureFromMemory(junk, -5));
  EXPECT_EQ(-1, render.UploadPictureFromMemory(nullptr, 10));
  const int pngId = render.UploadPictureFromMemory((const char*)png.data(), (int)png.size());
  const int junkId = render.UploadPictureFromMemory(junk, (int)sizeof(junk));
  ASSERT_EQ(1, pngId);
  ASSERT_EQ(2, junkId);  // undecodable bytes still take an id
  // Held to the end of the test, because the pointers returned by the Locked calls refer to the
  // table's own data.
  auto lock = render.LockPictures();
  const uint8_t* bytes = nullptr;
  EXPECT_EQ((int)png.size(), render.PictureBytesLocked(pngId, &bytes));
  EXPECT_EQ(0, std::memcmp(bytes, png.data(), png.size()));
  const QVDecFrame* decoded = render.PictureLocked(pngId);
  ASSERT_NE(nullptr, decoded);
  EXPECT_EQ(2, decoded->width);
  EXPECT_EQ(1, decoded->height);
  EXPECT_EQ(1, decoded->channel);
  // The id exists but has no frame, so a caller must check for null; the raw bytes can still be
  // fetched, including the terminating zero counted by sizeof.
  EXPECT_EQ(nullptr, render.PictureLocked(junkId));
  EXPECT_EQ((int)sizeof(junk), render.PictureBytesLocked(junkId, &bytes));
}

// Like the draw function above, used only for its address.
void WrapperDraw(void*, void*) {}

// OSD records, callbacks, proportion mode and pictures go to the new renderer. Picture size, zoom
// and the view area counter belong to the old view and start afresh.
TEST_F(BaseRenderTest, HandoverMovesStateButNotZoom) {
  const std::vector<uint8_t> png = SmallPng();
  // Held by pointer so that it can be destroyed in the middle of the test, before the new
  // renderer's state is examined.
  auto old = std::make_unique<CBaseRender>(Window(7), true);
  QVOsdInfo osd{};
  std::strcpy(osd.text, "kept");
  old->SetOsdString(3, osd);
  int user = 0;
  old->RegisterDrawFun(DrawFunA, &user, nullptr);
  old->SetSdkwrapperDrawCallback(WrapperDraw, &user);
  old->RenderActualProportion(kQvProportion4x3);
  old->SetPicSize(1920, 1080);
  // Sets a zoom on purpose; without it the checks for no zoom and a counter of 0 would prove
  // nothing.
  old->AdjustViewArea(0, 960, 0, 540);
  ASSERT_EQ(1, old->UploadPictureFromMemory((const char*)png.data(), (int)png.size()));
  ASSERT_EQ(2, old->UploadPictureFromMemory((const char*)png.data(), (int)png.size()));

  CBaseRender fresh(Window(7), false);
  fresh.TakeOverFrom(*old);
  old.reset();  // must not free the moved pictures

  QVOsdInfo records[CBaseRender::kOsdCount];
  bool used[CBaseRender::kOsdCount];
  fresh.GetAllOsdstring(records, used);
  EXPECT_TRUE(used[3]);
  EXPECT_STREQ("kept", records[3].text);
  const CBaseRender::ViewState s = fresh.GetViewState();
  EXPECT_EQ(&DrawFunA, s.drawFun);
  EXPECT_EQ(&WrapperDraw, s.wrapperDraw);
  EXPECT_EQ(&user, s.wrapperDrawUser);
  EXPECT_EQ(kQvProportion4x3, s.proportionMode);
  EXPECT_FALSE(s.zoom);
  EXPECT_EQ(0, s.viewAreaChangeCount);
  EXPECT_EQ(0, s.picWidth);
  {
    // The braces end the lock before the upload further down, which changes the same table.
    auto lock = fresh.LockPictures();
    ASSERT_NE(nullptr, fresh.PictureLocked(2));
    EXPECT_EQ(2, fresh.PictureLocked(2)->width);
  }
  // Ids 1 and 2 came over as occupied, so the next free one is 3; a result of 1 would mean the
  // table was not taken over.
  EXPECT_EQ(3, fresh.UploadPictureFromMemory((const char*)png.data(), (int)png.size()));
}

// The rectangle, colour and counts are well formed, so -1 for the line and rectangle calls comes
// from the base class itself and not from an argument check. CAppleRender supplies the working
// versions.
TEST_F(BaseRenderTest, DrawingOperationsOfTheBaseAreUnsupported) {
  const qv_rect r{0, 0, 1, 1};
  const qv_color c{1, 0, 0};
  EXPECT_EQ(-1, render.Update(nullptr));
  EXPECT_EQ(-1, render.SetColor(&c));
  EXPECT_EQ(-1, render.DrawLine(&r, 1));
  EXPECT_EQ(-1, render.DrawRect(&r, 1));
  EXPECT_EQ(-1, render.DrawSolidRect(&r, 1, 0.5f));
  EXPECT_EQ(-1, render.DrawHollowCircle(&r, 1));
  EXPECT_EQ(-1, render.DrawText("x", &r));
  EXPECT_EQ(-1, render.DrawPicture(1, &r, 1.0f));
  EXPECT_EQ(-1, render.FishSetMode(3));
  EXPECT_EQ(-1, render.FishControl(nullptr));
}

// Setters from the interface thread while a view reads the state and the
// picture table on its render thread.
TEST_F(BaseRenderTest, StateAndPicturesAreSafeAcrossThreads) {
  const std::vector<uint8_t> png = SmallPng();
  // Set before the reader starts, so both threads work with a known picture size from the first
  // round.
  render.SetPicSize(640, 480);
  // A failed ASSERT in here only leaves the lambda, so the reader ends early while the main thread
  // carries on to the join.
  std::thread reader([&] {
    for (int i = 0; i < 2000; ++i) {
      RECT pic{}, target{};
      render.GetPicRectAndBltRect(pic, target, RECT{0, 0, 320, 240});
      const CBaseRender::ViewState s = render.GetViewState();
      ASSERT_GE(s.viewAreaChangeCount, 0);
      // The lock lasts until the end of the round. Without it the other thread could delete the
      // picture between the lookup and the read of its width.
      auto lock = render.LockPictures();
      // Finding no picture is normal, as id 1 exists only between an upload and the delete that
      // follows it.
      if (const QVDecFrame* p = render.PictureLocked(1)) {
        ASSERT_EQ(2, p->width);
      }
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // The left edge moves from 0 to 99, so the zoom goes off at 0, where the area is the whole
    // picture, and on again at 1.
    render.AdjustViewArea(i % 100, 640, 0, 480);
    render.RenderActualProportion(i % 4);
    const int id = render.UploadPictureFromMemory((const char*)png.data(), (int)png.size());
    // Deleting at once keeps the table from filling up and makes every upload reuse id 1, the one
    // the reader looks for.
    render.DeletePicture(id);
  }
  // Must come before the function returns: the reader uses the fixture's renderer, and destroying
  // a thread that is still joinable ends the program.
  reader.join();
}

}  // namespace
