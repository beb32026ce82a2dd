// Where a live cell draws its marks and zoom rectangle, as tables of cell
// sizes and states: the mark geometry, the zoom drag, the alarm and status
// pictures, and the whole list of draws for one picture.
#include <gtest/gtest.h>

#include <cmath>

#include "preview/cell/PreviewOverlayGeometry.h"
#include "preview/cell/PreviewOverlayPlan.h"

namespace previewoverlay {
// Found by the test framework's printer through the type's namespace.
std::ostream& operator<<(std::ostream& out, const MarkRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace previewoverlay

using namespace previewoverlay;

namespace {

TEST(OverlayGeometry, AlarmAndRecordingMarksSitInTheTopRightCorner) {
  struct Case {
    int w, h, alarmLeft;
    MarkRect alarm, record;
  };
  const Case cases[] = {
      // A D1-sized cell: alarm 315..347 x 5..37, recording just left of it.
      {352, 288, 315, {315, 5, 347, 37}, {281, 5, 313, 37}},
      // Without an alarm mark the recording mark takes the corner.
      {352, 288, 0, {315, 5, 347, 37}, {315, 5, 347, 37}},
      // A small cell shrinks the marks: y2 = min(120 * 32 / 146 + 5, 37) = 31, x1 = 175 - 28.
      {180, 120, 147, {147, 5, 175, 31}, {117, 5, 145, 31}},
      // Wider than 206 but low: full width, shrunk height.
      {210, 120, 173, {173, 5, 205, 31}, {139, 5, 171, 31}},
      // The full-size threshold itself, and one pixel below it in width.
      {201, 147, 164, {164, 5, 196, 37}, {130, 5, 162, 37}},
      {200, 147, 163, {163, 5, 195, 37}, {129, 5, 161, 37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(alarmMarkRect(c.w, c.h), c.alarm);
    EXPECT_EQ(recordMarkRect(c.w, c.h, c.alarmLeft), c.record);
  }
}

TEST(OverlayGeometry, StatusMarksFormARowInTheBottomRightCorner) {
  struct Case {
    int slot, w, h;
    MarkRect rect;
  };
  const Case cases[] = {
      {0, 352, 288, {315, 251, 347, 283}},
      {1, 352, 288, {283, 251, 315, 283}},
      {4, 352, 288, {187, 251, 219, 283}},
      // Small: top = 115 - 120 * 32 / 146; widths scale with w / 200.
      {0, 180, 120, {147, 89, 175, 115}},
      {1, 180, 120, {118, 89, 147, 115}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " of " << c.w << " x " << c.h);
    EXPECT_EQ(statusSlotRect(c.slot, c.w, c.h), c.rect);
  }
}

TEST(OverlayGeometry, ZoomDragNeedsFourPixelsInBothDirections) {
  struct Case {
    QPoint press, current;
    QRect rect;
  };
  const Case cases[] = {
      {{10, 10}, {13, 40}, QRect()},  // 3 pixels across: nothing drawn
      {{10, 10}, {40, 13}, QRect()},
      {{10, 10}, {10, 10}, QRect()},
      {{10, 10}, {14, 14}, QRect(10, 10, 4, 4)},
      {{40, 50}, {10, 20}, QRect(10, 20, 30, 30)},  // dragged up and left
      {{40, 20}, {10, 50}, QRect(10, 20, 30, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.press.x() << "," << c.press.y() << " -> " << c.current.x() << ","
                                    << c.current.y());
    EXPECT_EQ(zoomDragRect(c.press, c.current), c.rect);
  }
  // The player takes the area as fractions of the picture widget.
  const qv_rect area = fractionRect(QRect(10, 20, 30, 30), 100, 200);
  EXPECT_FLOAT_EQ(area.left, 0.1f);
  EXPECT_FLOAT_EQ(area.top, 0.1f);
  EXPECT_FLOAT_EQ(area.right, 0.4f);
  EXPECT_FLOAT_EQ(area.bottom, 0.25f);
}

TEST(OverlayGeometry, AlarmTypesPictureIndexesAndDisplayRatios) {
  const std::pair<int, int> pictures[] = {{207, 0}, {215, 1}, {216, 1}, {218, 1}, {248, 1}, {249, 1}, {250, 1},
                                          {251, 1}, {191, 2}, {187, 3}, {192, 5}, {190, -1}, {0, -1}};
  for (const auto& p : pictures) {
    EXPECT_EQ(alarmPictureIndex(p.first), p.second) << p.first;
    EXPECT_EQ(isMarkAlarmType(p.first), p.second >= 0) << p.first;
  }
  EXPECT_EQ(displayScaleText(0), "full window");
  EXPECT_EQ(displayScaleText(1), "picture proportion");
  EXPECT_EQ(displayScaleText(2), "4:3 proportion");
  EXPECT_EQ(displayScaleText(3), "16:9 proportion");
  EXPECT_EQ(displayScaleText(4), "");
}

TEST(OverlayGeometry, StatusSlotsFollowTheRecordStateFlagsAndDisk) {
  struct Case {
    int state;
    bool motion, io, pir;
    int hdd;
    std::array<int, 5> kinds;
  };
  const Case cases[] = {
      {10, false, false, false, 0, {2, 2, 2, 0, 0}},  // red motion, I/O and PIR, no continuous mark
      {1, false, false, false, 0, {0, 0, 0, 1, 0}},   // normal recording: continuous only
      {0, true, false, true, 0, {1, 0, 1, 0, 0}},     // alarm flags without recording: green
      {3, true, true, false, 0, {2, 1, 0, 0, 0}},     // red wins over the flag in its slot
      {0, false, false, false, 2, {0, 0, 0, 0, 1}},
      {0, false, false, false, 1, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    EXPECT_EQ(statusSlotKinds(c.state, c.motion, c.io, c.pir, c.hdd), c.kinds);
  }
  EXPECT_EQ(statusPictureIndex(0, 1), 0);
  EXPECT_EQ(statusPictureIndex(0, 2), 1);
  EXPECT_EQ(statusPictureIndex(2, 2), 5);
  EXPECT_EQ(statusPictureIndex(3, 1), 6);
  EXPECT_EQ(statusPictureIndex(4, 1), 7);
  EXPECT_EQ(statusPictureIndex(1, 0), -1);
}

OverlayState playing(int w, int h) {
  OverlayState s;
  s.width = w;
  s.height = h;
  s.sessionOpen = true;
  s.channelBound = true;
  s.standardCount = 6;
  return s;
}

TEST(OverlayPlan, DrawsZoomRectangleAlarmAndRecordingMarksInOrder) {
  OverlayState s = playing(352, 288);
  s.alarmShown = true;
  s.alarmPicture = 2;
  s.recordState = 1;
  s.zoomOn = true;
  s.zoomDrawing = QRect(10, 20, 30, 40);
  int alarmLeft = -1;
  const QList<OverlayDraw> draws = planOverlay(s, &alarmLeft);
  const QList<OverlayDraw> expected{
      {OverlayDraw::ZoomRect, false, -1, {10, 20, 40, 60}},
      {OverlayDraw::Picture, false, 2, {315, 5, 347, 37}},
      {OverlayDraw::Picture, false, 4, {281, 5, 313, 37}},
  };
  EXPECT_EQ(draws, expected);
  EXPECT_EQ(alarmLeft, 315);
}

TEST(OverlayPlan, SkipsWhatIsNotThere) {
  struct Case {
    const char* what;
    void (*edit)(OverlayState&);
    int draws;
  };
  const Case cases[] = {
      {"nothing active", [](OverlayState&) {}, 0},
      {"no pictures uploaded (refused session)", [](OverlayState& s) {
         s.standardCount = 0;
         s.alarmShown = true;
         s.alarmPicture = 2;
         s.recordState = 1;
       }, 0},
      {"no channel bound", [](OverlayState& s) {
         s.channelBound = false;
         s.alarmShown = true;
         s.alarmPicture = 2;
         s.recordState = 1;
       }, 0},
      {"zoom on before any drag", [](OverlayState& s) { s.zoomOn = true; }, 0},
      {"recording only", [](OverlayState& s) { s.recordState = 12; }, 1},
  };
  for (const Case& c : cases) {
    OverlayState s = playing(352, 288);
    c.edit(s);
    EXPECT_EQ(planOverlay(s).size(), c.draws) << c.what;
  }
  // Without an alarm mark the recording mark takes the corner.
  OverlayState s = playing(352, 288);
  s.recordState = 1;
  EXPECT_EQ(planOverlay(s).value(0).rect, (MarkRect{315, 5, 347, 37}));
}

TEST(OverlayPlan, TheStatusEditionDrawsOnlyItsRowAfterTheFirstPicture) {
  OverlayState s = playing(352, 288);
  s.statusMarksEdition = true;
  s.secondCount = 8;
  s.recordState = 10;
  s.alarmShown = true;
  s.alarmPicture = 2;
  s.zoomOn = true;
  s.zoomDrawing = QRect(10, 20, 30, 40);
  EXPECT_TRUE(planOverlay(s).isEmpty()) << "nothing before the first picture";
  s.firstPicture = true;
  const QList<OverlayDraw> expected{
      {OverlayDraw::Picture, true, 1, {315, 251, 347, 283}},  // red motion
      {OverlayDraw::Picture, true, 3, {283, 251, 315, 283}},  // red I/O
      {OverlayDraw::Picture, true, 5, {251, 251, 283, 283}},  // red PIR
  };
  EXPECT_EQ(planOverlay(s), expected) << "no alarm, recording or zoom mark in this edition";
  s.recordState = 1;
  s.hddStatus = 2;
  const QList<OverlayDraw> continuous{
      {OverlayDraw::Picture, true, 6, {219, 251, 251, 283}},
      {OverlayDraw::Picture, true, 7, {187, 251, 219, 283}},
  };
  EXPECT_EQ(planOverlay(s), continuous);
}

}  // namespace
