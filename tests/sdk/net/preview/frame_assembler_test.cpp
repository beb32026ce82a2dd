// Reassembly of packs into frames: the frame comes out byte for byte
// whatever the order of its packs, packs from outside can never write
// outside the frame, and lost frames are dropped by the key-frame rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PackTestUtil.h"
#include "sdk/net/msg/FrameAssembler.h"

using namespace qvnet;

using packtest::Cut;
using packtest::MakeFrame;
using packtest::Pack;
using Check = FrameAssembler::Check;

namespace {

// Feeds the packs in order; the result of the last one.
bool Feed(FrameAssembler& a, const std::vector<Pack>& packs, Check check = Check::On) {
  bool done = false;
  for (const Pack& p : packs) done = a.AddPack(p.head, p.data.data(), check);
  return done;
}

std::vector<uint8_t> Assembled(const FrameAssembler& a) {
  return std::vector<uint8_t>(a.Frame(), a.Frame() + a.FrameBytes());
}

// One complete frame per call: true when the assembler accepted it.
bool Deliver(FrameAssembler& a, uint8_t type, uint32_t frameNo, uint32_t payload = 3000) {
  return Feed(a, Cut(MakeFrame(type, frameNo, payload), 1400));
}

}  // namespace

TEST(FrameAssembler, FramesComeOutByteForByteInEitherPackSize) {
  struct Case {
    uint32_t chunk;
    uint32_t payload;
  };
  const Case cases[] = {
      {1400, 1},    {1400, 1360}, {1400, 1361},  {1400, 2960},  {1400, 100000},
      {8192, 1},    {8192, 8152}, {8192, 8153},  {8192, 300000},
  };
  FrameAssembler a;
  uint32_t frameNo = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chunk " << c.chunk << " payload " << c.payload);
    const std::vector<uint8_t> frame = MakeFrame('I', frameNo++, c.payload);
    const std::vector<Pack> packs = Cut(frame, c.chunk);
    for (size_t i = 0; i + 1 < packs.size(); ++i) EXPECT_FALSE(a.AddPack(packs[i].head, packs[i].data.data(), Check::On));
    ASSERT_TRUE(a.AddPack(packs.back().head, packs.back().data.data(), Check::On));
    EXPECT_EQ(Assembled(a), frame);
    EXPECT_EQ(a.Capacity() % FrameAssembler::kGrowStepBytes, 0u);
    EXPECT_GE(a.Capacity(), packs.size() * c.chunk);
  }
}

TEST(FrameAssembler, PackOrderDoesNotMatterAndRepeatsCountOnce) {
  const std::vector<uint8_t> frame = MakeFrame('I', 7, 6000);  // 5 packs of 1400
  std::vector<Pack> packs = Cut(frame, 1400);
  ASSERT_EQ(packs.size(), 5u);
  std::reverse(packs.begin(), packs.end());
  FrameAssembler a;
  EXPECT_TRUE(Feed(a, packs));
  EXPECT_EQ(Assembled(a), frame);

  // Pack 0 twice and pack 2 three times: the frame is complete only once
  // every distinct pack is there.
  FrameAssembler b;
  const std::vector<Pack> inOrder = Cut(MakeFrame('I', 8, 6000), 1400);
  const int order[] = {0, 0, 2, 2, 1, 2, 3};
  for (int i : order) EXPECT_FALSE(b.AddPack(inOrder[i].head, inOrder[i].data.data(), Check::On)) << i;
  EXPECT_TRUE(b.AddPack(inOrder[4].head, inOrder[4].data.data(), Check::On));
  EXPECT_EQ(Assembled(b), MakeFrame('I', 8, 6000));
}

// Packs that do not fit the frame their first pack began: the frame is given
// up, its remaining packs change nothing, and the next frame is built as
// usual. Each pack is checked before anything is copied (AddressSanitizer
// reports any write outside the buffer).
TEST(FrameAssembler, PacksThatDoNotFitTheirFrameDropTheFrame) {
  struct Case {
    const char* name;
    std::function<void(Pack&)> spoil;  // applied to pack 1 of 3
  };
  const Case cases[] = {
      {"PackNum grows", [](Pack& p) { p.head.PackNum = 200; }},
      {"PackNum shrinks", [](Pack& p) { p.head.PackNum = 2; }},
      {"PackNo beyond PackNum", [](Pack& p) { p.head.PackNo = 3; }},
      {"PackSize beyond the chunk",
       [](Pack& p) {
         p.head.PackSize = 8000;
         p.data.resize(8000, 0xEE);
       }},
      {"size class changes", [](Pack& p) { p.head.CodingExt = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameAssembler a;
    ASSERT_TRUE(Deliver(a, 'I', 1));
    ASSERT_TRUE(Deliver(a, 'P', 2));
    std::vector<Pack> packs = Cut(MakeFrame('P', 3, 3000), 1400);
    ASSERT_EQ(packs.size(), 3u);
    c.spoil(packs[1]);
    EXPECT_FALSE(Feed(a, packs));
    // The same frame's packs again cannot revive it.
    EXPECT_FALSE(Feed(a, Cut(MakeFrame('P', 3, 3000), 1400)));
    EXPECT_TRUE(Deliver(a, 'P', 4));
    EXPECT_EQ(Assembled(a), MakeFrame('P', 4, 3000));
    EXPECT_LE(a.FrameBytes(), a.Capacity());
  }
}

TEST(FrameAssembler, FramesAboveSixteenMegabytesAreNotBuilt) {
  FrameAssembler a;
  Pack p;
  p.head.CodingExt = 1;  // 8192-byte chunks
  p.head.PackNum = 2049; // one chunk more than 16 MiB
  p.head.FrameNo = 5;
  p.head.PackNo = 2048;
  p.head.PackSize = 8192;
  p.data.assign(8192, 0xAB);
  EXPECT_FALSE(a.AddPack(p.head, p.data.data(), Check::On));
  EXPECT_EQ(a.Capacity(), 0u);
  EXPECT_TRUE(a.Broken());  // it may have been a key frame

  // Exactly 16 MiB is built.
  const std::vector<uint8_t> frame = MakeFrame('I', 6, FrameAssembler::kMaxFrameBytes - 40);
  EXPECT_TRUE(Feed(a, Cut(frame, 8192)));
  EXPECT_EQ(a.Capacity(), FrameAssembler::kMaxFrameBytes);
  EXPECT_EQ(Assembled(a), frame);
}

TEST(FrameAssembler, AShortPackInsideAFrameEndsTheUsableBytes) {
  // Pack 1 of 3 carries only 100 bytes: the bytes behind it are not the
  // frame's, so a header that claims them is not believed.
  const std::vector<uint8_t> frame = MakeFrame('P', 9, 3000);
  std::vector<Pack> packs = Cut(frame, 1400);
  packs[1].head.PackSize = 100;
  packs[1].data.resize(100);
  FrameAssembler a;
  ASSERT_TRUE(Deliver(a, 'I', 8));
  EXPECT_FALSE(Feed(a, packs));
  EXPECT_TRUE(a.Broken());

  // Without the check the frame is reported with its gap-free length.
  FrameAssembler b;
  EXPECT_TRUE(Feed(b, packs, Check::Off));
  EXPECT_EQ(b.FrameBytes(), 1500u);
}

TEST(FrameAssembler, ALostKeyFrameDropsFramesUntilTheNextOne) {
  struct Case {
    const char* name;
    uint8_t lostType;
    size_t missingPack;  // of 3
    bool dropsFollowingP;
  };
  const Case cases[] = {
      {"I frame without its last pack", 'I', 2, true},
      {"V frame without its last pack", 'V', 2, true},
      {"I frame without pack 0", 'I', 0, true},
      {"P frame without pack 0 (type unknown)", 'P', 0, true},
      {"P frame without its last pack", 'P', 2, false},
      {"A frame without its last pack", 'A', 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameAssembler a;
    ASSERT_TRUE(Deliver(a, 'I', 1));
    ASSERT_TRUE(Deliver(a, 'P', 2));
    std::vector<Pack> packs = Cut(MakeFrame(c.lostType, 3, 3000), 1400);
    packs.erase(packs.begin() + static_cast<long>(c.missingPack));
    EXPECT_FALSE(Feed(a, packs));
    EXPECT_EQ(Deliver(a, 'P', 4), !c.dropsFollowingP);
    EXPECT_EQ(Deliver(a, 'A', 4), !c.dropsFollowingP);
    EXPECT_EQ(Deliver(a, 'P', 5), !c.dropsFollowingP);
    EXPECT_TRUE(Deliver(a, 'I', 6));
    EXPECT_FALSE(a.Broken());
    if (c.dropsFollowingP) {
      EXPECT_EQ(a.LastGoodFrameNo(), 6u);
    }
    EXPECT_TRUE(Deliver(a, 'P', 7));
  }
}

TEST(FrameAssembler, AFrameShorterThanItsHeaderClaimsIsDropped) {
  FrameAssembler a;
  ASSERT_TRUE(Deliver(a, 'I', 1));
  std::vector<uint8_t> frame = MakeFrame('P', 2, 3000);
  const uint32_t claimed = 3001;
  std::memcpy(frame.data() + 12, &claimed, 4);
  EXPECT_FALSE(Feed(a, Cut(frame, 1400)));
  EXPECT_TRUE(a.Broken());
  EXPECT_FALSE(Deliver(a, 'P', 3));
  EXPECT_TRUE(Deliver(a, 'V', 4));  // a 'V' frame also ends the wait
  EXPECT_EQ(a.LastGoodFrameNo(), 4u);

  // Forty bytes or fewer are no frame at all, and neither is one without
  // its tag; its type cannot be trusted, so it counts as a lost key frame.
  FrameAssembler b;
  EXPECT_FALSE(Feed(b, Cut(MakeFrame('I', 1, 0), 1400)));
  FrameAssembler c;
  ASSERT_TRUE(Deliver(c, 'I', 1));
  std::vector<uint8_t> untagged = MakeFrame('P', 2, 3000);
  untagged[3] = 'x';
  EXPECT_FALSE(Feed(c, Cut(untagged, 1400)));
  EXPECT_TRUE(c.Broken());
  EXPECT_FALSE(Deliver(c, 'P', 3));
  EXPECT_TRUE(Deliver(c, 'I', 4));
}

TEST(FrameAssembler, ANonMediaPackEndsTheFrameBeingBuilt) {
  FrameAssembler a;
  ASSERT_TRUE(Deliver(a, 'I', 1));
  std::vector<Pack> packs = Cut(MakeFrame('P', 2, 3000), 1400);
  Pack control;
  control.head.PackType = 3;
  control.head.FrameNo = 2;
  EXPECT_FALSE(a.AddPack(packs[0].head, packs[0].data.data(), Check::On));
  EXPECT_FALSE(a.AddPack(control.head, nullptr, Check::On));
  EXPECT_TRUE(a.Broken());
  // The rest of frame 2 begins afresh and cannot complete.
  EXPECT_FALSE(a.AddPack(packs[1].head, packs[1].data.data(), Check::On));
  EXPECT_FALSE(a.AddPack(packs[2].head, packs[2].data.data(), Check::On));
  EXPECT_TRUE(Deliver(a, 'I', 3));
}

TEST(FrameAssembler, AFrameWithTheNumberOfTheLastOneIsANewFrame) {
  // Sound is numbered apart from video: an 'A' frame may carry the number of
  // the video frame just completed.
  FrameAssembler a;
  ASSERT_TRUE(Deliver(a, 'I', 5));
  const std::vector<uint8_t> audio = MakeFrame('A', 5, 328);
  EXPECT_TRUE(Feed(a, Cut(audio, 1400)));
  EXPECT_EQ(Assembled(a), audio);
  // The same without the completion check, frame after frame.
  FrameAssembler b;
  for (uint32_t payload : {3000u, 100u, 5000u}) {
    const std::vector<uint8_t> frame = MakeFrame('A', 0, payload);
    EXPECT_TRUE(Feed(b, Cut(frame, 1400), Check::Off));
    EXPECT_EQ(Assembled(b), frame);
  }
}

TEST(FrameAssembler, TheBufferGrowsAndIsKept) {
  FrameAssembler a;
  ASSERT_TRUE(Deliver(a, 'I', 1, 200000));
  const uint32_t grown = a.Capacity();
  EXPECT_EQ(grown, 262144u);  // 143 x 1400 rounded up to 64 KiB steps
  ASSERT_TRUE(Deliver(a, 'P', 2, 100));
  EXPECT_EQ(a.Capacity(), grown);
  a.Release();
  EXPECT_EQ(a.Capacity(), 0u);
  EXPECT_TRUE(Deliver(a, 'I', 3, 100));
}
