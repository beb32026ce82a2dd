// The hold-back between reassembly and delivery: a frame goes out when the
// next one begins, 'I' frames that a skipping 'V' frame refers to are marked
// decode-only, gaps in 'P' frame numbers are reported but delivered, and a
// held frame is never delivered after later packs wrote over it.
#include <gtest/gtest.h>

#include <cstring>

#include "PackTestUtil.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/net/preview/PreviewFrameFlow.h"

using namespace qvnet;

using packtest::Cut;
using packtest::MakeFrame;
using packtest::Pack;

namespace {

class Sink : public PreviewFrameSink {
 public:
  void OnFrame(uint8_t* frame, uint32_t bytes) override { frames.emplace_back(frame, frame + bytes); }
  void OnLostFrame(uint32_t frameNo) override { lost.push_back(frameNo); }
  void OnHeldFrameDiscarded(uint32_t frameNo) override { discarded.push_back(frameNo); }

  QVFrameHead Head(size_t i) const {
    QVFrameHead h;
    std::memcpy(&h, frames.at(i).data(), sizeof h);
    return h;
  }
  std::vector<uint32_t> FrameNos() const {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < frames.size(); ++i) out.push_back(Head(i).FrameNo);
    return out;
  }

  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint32_t> lost;
  std::vector<uint32_t> discarded;
};

class FlowTest : public ::testing::Test {
 protected:
  void Send(uint8_t type, uint32_t frameNo, uint32_t payload = 3000) {
    for (const Pack& p : Cut(MakeFrame(type, frameNo, payload), 1400)) flow.AddPack(p.head, p.data.data());
  }

  FrameAssembler assembler;
  Sink sink;
  PreviewFrameFlow flow{assembler, sink};
};

}  // namespace

TEST_F(FlowTest, AFrameIsDeliveredWhenTheNextBegins) {
  Send('I', 1);
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_TRUE(flow.Holding());
  const std::vector<Pack> next = Cut(MakeFrame('P', 2, 3000), 1400);
  flow.AddPack(next[0].head, next[0].data.data());
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0], MakeFrame('I', 1, 3000));
  EXPECT_FALSE(QVIsDecodeOnly(sink.Head(0)));
}

TEST_F(FlowTest, AnIFrameThatAVFrameSkipsToIsDecodeOnly) {
  struct Case {
    uint8_t nextType;
    uint32_t nextFrameNo;
    bool decodeOnly;
  };
  const Case cases[] = {{'V', 3, true}, {'V', 12, true}, {'V', 2, false}, {'P', 5, false}, {'I', 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nextType << " " << c.nextFrameNo);
    FrameAssembler a;
    Sink s;
    PreviewFrameFlow f(a, s);
    for (const Pack& p : Cut(MakeFrame('I', 1, 3000), 1400)) f.AddPack(p.head, p.data.data());
    for (const Pack& p : Cut(MakeFrame(c.nextType, c.nextFrameNo, 3000), 1400)) f.AddPack(p.head, p.data.data());
    ASSERT_EQ(s.frames.size(), 1u);
    EXPECT_EQ(QVIsDecodeOnly(s.Head(0)), c.decodeOnly);
  }
}

TEST_F(FlowTest, GapsInPFramesAreReportedAndStillDelivered) {
  Send('I', 1);
  Send('P', 2);
  Send('P', 4);  // 3 never came
  Send('P', 5);
  Send('A', 1, 328);
  Send('I', 6);
  Send('P', 7);
  Send('I', 8);
  EXPECT_EQ(sink.FrameNos(), (std::vector<uint32_t>{1, 2, 4, 5, 1, 6, 7}));
  // After a gap every 'P' frame is suspect until the next 'I' frame.
  EXPECT_EQ(sink.lost, (std::vector<uint32_t>{4, 5}));
}

TEST_F(FlowTest, PFramesBeforeTheFirstIFrameAreReportedLost) {
  Send('P', 10);
  Send('P', 11);
  Send('I', 12);
  EXPECT_EQ(sink.FrameNos(), (std::vector<uint32_t>{10, 11}));
  EXPECT_EQ(sink.lost, (std::vector<uint32_t>{10, 11}));
}

TEST_F(FlowTest, AHeldFrameThatLaterPacksOverwriteIsDropped) {
  Send('I', 1);
  // Frame 2 without its first pack: its packs would land in the buffer that
  // holds frame 1, so frame 1 is dropped, not delivered half overwritten.
  std::vector<Pack> packs = Cut(MakeFrame('P', 2, 3000), 1400);
  flow.AddPack(packs[1].head, packs[1].data.data());
  EXPECT_EQ(sink.discarded, (std::vector<uint32_t>{1}));
  flow.AddPack(packs[2].head, packs[2].data.data());
  Send('I', 3);
  Send('P', 4);
  EXPECT_EQ(sink.FrameNos(), (std::vector<uint32_t>{3}));
  EXPECT_EQ(sink.frames[0], MakeFrame('I', 3, 3000));
}

TEST_F(FlowTest, ANonMediaPackLeavesTheHeldFrameAlone) {
  Send('I', 1);
  Pack control;
  control.head.PackType = 2;
  flow.AddPack(control.head, nullptr);
  Send('I', 2);
  EXPECT_EQ(sink.FrameNos(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(sink.frames[0], MakeFrame('I', 1, 3000));
  EXPECT_TRUE(sink.discarded.empty());
}
