// The grid's context menu decisions for the selected cell, as a table.
#include <gtest/gtest.h>

#include <QList>

#include "preview/grid/GridMenuPlan.h"

namespace {

// Baseline for the table below: a channel that is bound, live, playing and permitted everything,
// on a device with talk and fisheye. Each variant changes only one or two of these inputs, so a
// failing row points at the input that caused it.
GridMenuCell playing() {
  GridMenuCell c;
  c.hasChannel = true;
  c.liveFound = true;
  c.previewStatus = 2;
  c.captureRight = true;
  c.recordRight = true;
  c.deviceTalk = true;
  c.fisheye = true;
  return c;
}

}  // namespace

TEST(GridMenuPlan, EmptyCellsOfferOnlyPagingAndFullScreen) {
  const GridMenuEntries e = planGridMenu(GridMenuCell{});
  EXPECT_TRUE(e.show);
  // One OR over all six flags, so a single entry left enabled fails the check, though the message
  // will not say which one.
  EXPECT_FALSE(e.stop || e.snapshot || e.record || e.talk || e.fisheye || e.colour);
  EXPECT_EQ(e.fullScreenText, 99);
  GridMenuCell full;
  full.fullScreen = true;
  EXPECT_EQ(planGridMenu(full).fullScreenText, 205);
}

TEST(GridMenuPlan, EntriesFollowStatusRightsTalkAndVendor) {
  struct Case {
    const char* what;
    GridMenuCell cell;
    // The rows are filled by position, and neighbouring bools convert silently, so a column added
    // or moved here has to be moved in every row too.
    bool show, stop, snapshot, record, talkVisible, talk, fisheye, colour;
    int recordText, talkText;
    const char* talkPicture;
  };
  GridMenuCell noLive = playing();
  // The channel stays bound, which leaves the missing live cell as the only reason for the menu
  // not to show.
  noLive.liveFound = false;
  GridMenuCell noRecordRight = playing();
  noRecordRight.recordRight = false;
  GridMenuCell noCaptureRight = playing();
  noCaptureRight.captureRight = false;
  GridMenuCell bound = playing();
  bound.previewStatus = 1;
  GridMenuCell recording = playing();
  recording.recording = true;
  GridMenuCell otherTalks = playing();
  // One talk is open and it is not this cell's, so the talk entry stays visible but is disabled.
  // In the next variant the count is also 1 but the talk is this cell's own: the entry stays
  // enabled and changes to text 273.
  otherTalks.openTalks = 1;
  GridMenuCell talks = playing();
  talks.talking = true;
  talks.openTalks = 1;
  GridMenuCell noTalkNoFisheye = playing();
  noTalkNoFisheye.deviceTalk = false;
  noTalkNoFisheye.fisheye = false;
  GridMenuCell foreign = playing();
  // All rights are kept here, so the vendor type alone disables talk, fisheye and colour, while
  // the talk and fisheye entries remain visible.
  foreign.vendorType = 1;
  const QList<Case> cases = {
      {"playing with all rights", playing(), true, true, true, true, true, true, true, true, 263, 266, "preview/action_talk"},
      {"no live cell: no menu", noLive, false, true, false, false, true, false, false, true, 263, 266, "preview/action_talk"},
      {"no record right", noRecordRight, true, true, true, false, true, true, true, true, 263, 266, "preview/action_talk"},
      {"no capture right", noCaptureRight, true, true, false, true, true, true, true, true, 263, 266, "preview/action_talk"},
      {"bound, not playing", bound, true, true, false, false, true, true, true, true, 263, 266, "preview/action_talk"},
      {"recording", recording, true, true, true, true, true, true, true, true, 272, 266, "preview/action_talk"},
      {"another cell talks", otherTalks, true, true, true, true, true, false, true, true, 263, 266, "preview/action_talk"},
      {"this cell talks", talks, true, true, true, true, true, true, true, true, 263, 273, "preview/action_talk_on"},
      {"no talk, no fisheye", noTalkNoFisheye, true, true, true, true, false, true, false, true, 263, 266, "preview/action_talk"},
      {"another vendor's device", foreign, true, true, true, true, true, false, false, false, 263, 266, "preview/action_talk"},
  };
  for (const Case& c : cases) {
    const GridMenuEntries e = planGridMenu(c.cell);
    EXPECT_EQ(e.show, c.show) << c.what;
    // When no menu shows, the other columns of the row are not compared, so their values in the
    // "no live cell" row prove nothing.
    if (!c.show) continue;
    EXPECT_EQ(e.stop, c.stop) << c.what;
    EXPECT_EQ(e.snapshot, c.snapshot) << c.what;
    EXPECT_EQ(e.record, c.record) << c.what;
    EXPECT_EQ(e.talkVisible, c.talkVisible) << c.what;
    EXPECT_EQ(e.talk, c.talk) << c.what;
    EXPECT_EQ(e.fisheye, c.fisheye) << c.what;
    // Visibility has no column because it follows the cell's fisheye input directly. The other
    // vendor's device shows how it differs from enabling: visible is true, enabled is false.
    EXPECT_EQ(e.fisheyeVisible, c.cell.fisheye) << c.what;
    EXPECT_EQ(e.colour, c.colour) << c.what;
    EXPECT_EQ(e.recordText, c.recordText) << c.what;
    // The record picture is tied to the text: 272 goes with the recording picture, any other text
    // with the plain one.
    EXPECT_EQ(e.recordPicture, QString(c.recordText == 272 ? "preview/action_record_rec" : "preview/action_record")) << c.what;
    EXPECT_EQ(e.talkText, c.talkText) << c.what;
    EXPECT_EQ(e.talkPicture, QString(c.talkPicture)) << c.what;
  }
}
