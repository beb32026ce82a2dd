// The QVPlay C interface: creation by kind, null handles, the base defaults
// of operations a kind does not implement, and the process-wide settings.
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/play/NetStreamPlay.h"
#include "sdk/play/QVPlay.h"

namespace {

// Owns one play instance for a scope. It stops play before destroying, and skips both for a kind
// that creation refused, where h is null.
struct Handle {
  explicit Handle(unsigned kind) : h(QVPlayCreatePlayInstance(kind)) {}
  ~Handle() {
    if (h != nullptr) {
      QVPlayStopPlay(h);
      QVPlayDestroyPlayInstance(h);
    }
  }
  void* h;
};

// Kind 5 is a gap inside the valid range and 8 is the first value past its end. 0xFFFFFFFF would
// be -1 as a signed number, so it catches a range check done on int.
TEST(PlayInterface, CreatesEveryKindAndRefusesFiveAndAboveSeven) {
  QVPlayInitPlayLib(4, 0, nullptr);
  const struct {
    unsigned kind;
    bool created;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false},
               {6, true}, {7, true}, {8, false}, {100, false}, {0xFFFFFFFFu, false}};
  for (const auto& c : cases) {
    Handle h(c.kind);
    EXPECT_EQ(h.h != nullptr, c.created) << c.kind;
    if (h.h != nullptr) {
      EXPECT_EQ(static_cast<CPlayInstance*>(h.h)->Kind(), static_cast<int>(c.kind));
    }
  }
  EXPECT_EQ(QVPlayDestroyPlayInstance(nullptr), 0);
  QVPlayDeinitPlayLib();
}

// Status calls answer -1 for a null handle. Queries for the played time, key frame count, mute and
// zoom state answer 0 or false instead, so their result alone does not tell a null handle from an
// idle one.
TEST(PlayInterface, NullHandleGivesTheNullResultOfEachFunction) {
  void* n = nullptr;
  uint64_t b = 7, e = 7;
  int w = 3, hgt = 4;
  // The window value is a dummy that is not null, so the -1 can be put down to the null instance.
  EXPECT_EQ(QVPlaySetPlayWnd(n, reinterpret_cast<void*>(1)), -1);
  EXPECT_EQ(QVPlayStartPlay(n), -1);
  EXPECT_EQ(QVPlayStopPlay(n), -1);
  EXPECT_EQ(QVPlayInputNetFrame(n, nullptr, 0), -1);
  EXPECT_EQ(QVPlaySetCushionRange(n, 1, 200), -1);
  EXPECT_EQ(QVPlaySetPlayMode(n, 1, 0), -1);
  EXPECT_EQ(QVPlayGetPlayMode(n), -1);
  EXPECT_EQ(QVPlayGetPlayPicSize(n, &w, &hgt), -1);
  EXPECT_EQ(QVPlayClearFrameBuffer(n), -1);
  EXPECT_EQ(QVPlayStoplocalrecord(n, &b, &e), -1);
  EXPECT_EQ(QVPlayGetPlayFileTimeRange(n, &b, &e), -1);
  EXPECT_EQ(QVPlayGetCurPlayedTime(n), 0u);
  EXPECT_EQ(QVPlayGetKeyFrameCount(n), 0);
  EXPECT_EQ(QVPlayRepairRecordFile(nullptr), -1);
  EXPECT_EQ(QVPlayRepairRecordFile(""), -1);
  EXPECT_FALSE(QVPlayGetMute_s(n));
  EXPECT_EQ(QVPlayWindowInZoomStatus(n), 0);
  QVPlayRenderActualProportion(n, 1);  // no result, no crash
  QVPlayZoomCallbackParam zoom{nullptr, nullptr};
  QVPlaySetZoomCallback(n, &zoom);
  EXPECT_EQ(QVPlayDrawText(n, "x", nullptr), -1);
  EXPECT_EQ(QVPlayFishSetMode(n, 3), -1);
}

// These handles are valid, yet stream calls give the same values as a null handle. A caller cannot
// tell from the result which of the two it has.
TEST(PlayInterface, TalkAndSyncKindsAnswerStreamOperationsWithBaseDefaults) {
  for (unsigned kind : {3u, 4u}) {
    Handle h(kind);
    ASSERT_NE(h.h, nullptr);
    EXPECT_EQ(QVPlaySetPlayWnd(h.h, reinterpret_cast<void*>(1)), -1) << kind;
    EXPECT_EQ(QVPlayStartPlay(h.h), -1) << kind;
    EXPECT_EQ(QVPlayOpenSound(h.h), -1) << kind;
    EXPECT_EQ(QVPlaySetNetPlayBufNum(h.h, 300), -1) << kind;
    EXPECT_EQ(QVPlayGetCurPlayedTime(h.h), 0u) << kind;
    EXPECT_EQ(QVPlayWindowInZoomStatus(h.h), 0) << kind;
    EXPECT_EQ(QVPlayGetKeyFrameCount(h.h), 0) << kind;
    EXPECT_FALSE(QVPlayGetMute_s(h.h)) << kind;
  }
}

TEST(PlayInterface, StreamKindsDefaultsOfOperationsOfLaterStages) {
  for (unsigned kind : {0u, 1u, 2u, 6u, 7u}) {
    Handle h(kind);
    ASSERT_NE(h.h, nullptr);
    // Start values other than 0 prove that the failing range call still clears both outputs.
    uint64_t b = 9, e = 9;
    EXPECT_EQ(QVPlayGetPlayFileTimeRange(h.h, &b, &e), -1) << kind;
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(QVPlayGetKeyFrameCount(h.h), 0) << kind;
    EXPECT_EQ(QVPlayWindowInZoomStatus(h.h), 0) << kind;
    EXPECT_EQ(QVPlayStartDualTalk(h.h, nullptr), -1) << kind;
    EXPECT_EQ(QVPlayAddSyncPlayInstance(h.h, h.h), -1) << kind;
    EXPECT_EQ(QVPlayStartlocalrecordFileEx(h.h, nullptr), -1) << kind;
    EXPECT_EQ(QVPlayGetPlayMode(h.h), 1) << kind;
    // No frame has been fed yet: the query with true answers 25, the one with false 0.
    EXPECT_EQ(QVPlayGetFrameRate(h.h, true), 25) << kind;
    EXPECT_EQ(QVPlayGetFrameRate(h.h, false), 0) << kind;
  }
}

// Type 1 takes the live limit from 250 down to 150, while the limit of kind 1 stays at 1500. The
// inner block destroys its instances before the second init, so the 250 comes from an instance
// created under type 4.
TEST(PlayInterface, ApplicationTypeOneLowersTheLiveQueueLimit) {
  QVPlayInitPlayLib(1, 0, nullptr);
  {
    Handle live(2);
    EXPECT_EQ(static_cast<CNetStreamPlay*>(live.h)->QueueLimit(), 150u);
    Handle remote(1);
    EXPECT_EQ(static_cast<CNetStreamPlay*>(remote.h)->QueueLimit(), 1500u);
  }
  QVPlayInitPlayLib(4, 0, nullptr);
  Handle live(2);
  EXPECT_EQ(static_cast<CNetStreamPlay*>(live.h)->QueueLimit(), 250u);
  Handle local(0);
  EXPECT_EQ(static_cast<CNetStreamPlay*>(local.h)->QueueLimit(), 800u);
  QVPlayDeinitPlayLib();
}

// Of the kinds listed, only kind 2 starts in real time; kinds 0, 1 and 6 start paced.
TEST(PlayInterface, KindsStartRealTimeOrPaced) {
  const struct {
    unsigned kind;
    bool realTime;
  } cases[] = {{2, true}, {1, false}, {6, false}, {0, false}};
  for (const auto& c : cases) {
    Handle h(c.kind);
    EXPECT_EQ(static_cast<CNetStreamPlay*>(h.h)->IsRealTime(), c.realTime) << c.kind;
  }
}

TEST(PlayInterface, VersionTextAndConstantEntryPoints) {
  // The text has 23 characters, so with its terminator it fills the 24 bytes exactly. The buffer
  // is filled with x first, so that the zero strlen finds must come from the call.
  char buffer[24];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(QVPlayGetSDKVesion(nullptr), -1);
  EXPECT_EQ(QVPlayGetSDKVesion(buffer), 0);
  EXPECT_EQ(std::strlen(buffer), 23u);
  EXPECT_STREQ(buffer, "1.UV_VERSION_MINOR.2.48");

  Handle h(2);
  // These results hold for an instance that was created but never started. They follow no common
  // scheme: one repaint call gives 0 and the other 1, and a negative decoder count is accepted
  // with 0.
  EXPECT_EQ(QVPlayDelPlayWnd(h.h), -1);
  EXPECT_EQ(QVPlayRefreshImage(h.h), -1);
  EXPECT_EQ(QVPlaySetPlayVolume(50), -1);
  EXPECT_EQ(QVPlayGetPlayVolume(), -1);
  EXPECT_EQ(QVPlayFishGetChnNums(h.h), -1);
  EXPECT_EQ(QVPlayGetMute(), 0);
  EXPECT_EQ(QVPlayRePaint(h.h), 0);
  EXPECT_EQ(QVPlayNSynchroRePaint(h.h), 1);
  EXPECT_EQ(QVPlayGetLastError(h.h), -1);
  EXPECT_EQ(QVPlayGetNetPlayBufNum(h.h), -1);
  EXPECT_EQ(QVPlaySetMaxHardwareDecodeNumber(-5), 0);
  QVPlayGetFileInfoParam info{};
  EXPECT_EQ(QVPlayGetFileInfo(&info), -1);
  EXPECT_EQ(QVPlayClearFlag(1), 0);
}

// One handle serves all rows, so their order matters. 200 leaves the initial 250 in place, 251 and
// 300 raise it, and -1 keeps the 300 of the row before. The call returns 0 even when it changes
// nothing.
TEST(PlayInterface, SetNetPlayBufNumOnlyRaisesAboveTwoHundredFifty) {
  const struct {
    int frames;
    size_t limit;
  } cases[] = {{200, 250}, {250, 250}, {251, 251}, {300, 300}, {-1, 300}, {5000, 5000}};
  Handle h(2);
  for (const auto& c : cases) {
    EXPECT_EQ(QVPlaySetNetPlayBufNum(h.h, c.frames), 0);
    EXPECT_EQ(static_cast<CNetStreamPlay*>(h.h)->QueueLimit(), c.limit) << c.frames;
  }
}

}  // namespace
