// The drop policy of the frame queue when it reaches its limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/FrameQueue.h"

namespace {

// One queue entry per character: I, P, V, A frames; E an end marker.
// FrameNo counts the entries from 1.
QVFrameQueue MakeQueue(const std::string& layout) {
  QVFrameQueue q;
  uint32_t no = 0;
  for (char c : layout) {
    ++no;
    if (c == 'E') {
      q.Push(QVFrameBlock());
      continue;
    }
    uint8_t bytes[kQVFrameHeadSize + 4] = {};
    const QVFrameHead head = QVMakeFrameHead(static_cast<uint8_t>(c), kQVVideoH264, no, 4, 0);
    std::memcpy(bytes, &head, sizeof head);
    q.Push(QVFrameBlock::Copy(bytes, sizeof bytes));
  }
  return q;
}

// The queue as text: type letter and FrameNo per entry, "*" for decode-only.
std::string Describe(QVFrameQueue& q) {
  std::string out;
  while (!q.Empty()) {
    QVFrameBlock b = q.PopFront();
    if (!out.empty()) out += ' ';
    if (b.IsEndMarker()) {
      out += 'E';
      continue;
    }
    out += static_cast<char>(b.Head()->FrameType);
    out += std::to_string(b.Head()->FrameNo);
    if (QVIsDecodeOnly(*b.Head())) out += '*';
  }
  return out;
}

TEST(FrameQueueTrim, DropPolicyTable) {
  const struct {
    const char* layout;
    size_t limit;
    const char* after;
  } cases[] = {
      // Half goes, then everything up to the next key frame.
      {"IPPPPPPPIP", 10, "I9 P10"},
      // A "V" frame in front gets the newest dropped "I" frame, decode-only.
      {"IPPIPPPVPP", 10, "I4* V8 P9 P10"},
      // Only the newest "I" frame is kept; the older one (1) is dropped.
      {"IPIPPPPVPP", 8, "I3* V8 P9 P10"},
      // A "V" frame with no dropped "I" frame stays alone in front.
      {"PPPPPVPP", 8, "V6 P7 P8"},
      // End markers and audio in the way are dropped too.
      {"IPPPPAEPIP", 10, "I9 P10"},
      // Nothing decodable left: the queue empties.
      {"IPPPPPPPPP", 10, ""},
      // The kept "I" frame is not put back before another "I" frame.
      {"IPPPIPPPIP", 8, "I9 P10"},
  };
  for (const auto& c : cases) {
    QVFrameQueue q = MakeQueue(c.layout);
    q.Trim(c.limit, 3);
    EXPECT_EQ(Describe(q), c.after) << c.layout << " limit " << c.limit;
  }
}

TEST(FrameQueueTrim, FullQueueOfTwoHundredFifty) {
  // 250 entries: a key frame every 25 frames, the one at 126 a "V" frame.
  std::string layout;
  for (int i = 1; i <= 250; ++i) layout += (i % 25 == 1) ? ((i == 126) ? 'V' : 'I') : 'P';
  QVFrameQueue q = MakeQueue(layout);
  const size_t freed = q.Trim(250, 0);
  // 125 oldest go (the newest "I" among them is 101), then up to the "V"
  // frame at 126, which gets frame 101 back as its decode-only reference.
  EXPECT_EQ(q.Size(), 126u);
  EXPECT_EQ(freed, 124u);
  QVFrameBlock first = q.PopFront();
  EXPECT_EQ(first.Head()->FrameNo, 101u);
  EXPECT_TRUE(QVIsDecodeOnly(*first.Head()));
  QVFrameBlock second = q.PopFront();
  EXPECT_EQ(second.Head()->FrameType, kQVFrameV);
  EXPECT_EQ(second.Head()->FrameNo, 126u);
}

TEST(FrameQueue, CopiesArePaddedWithZerosAndNewestPlayTimeSkipsEndMarkers) {
  uint8_t bytes[kQVFrameHeadSize + 3];
  std::memset(bytes, 0xAB, sizeof bytes);
  QVFrameBlock b = QVFrameBlock::Copy(bytes, sizeof bytes);
  ASSERT_TRUE(b.Valid());
  EXPECT_EQ(b.Length(), sizeof bytes);
  for (size_t i = 0; i < QVFrameBlock::kPadding; ++i) EXPECT_EQ(b.Bytes()[sizeof bytes + i], 0) << i;

  QVFrameQueue q = MakeQueue("IPE");
  uint64_t t = 0;
  ASSERT_TRUE(q.NewestPlayTime(&t));
  QVFrameQueue markers = MakeQueue("EE");
  EXPECT_FALSE(markers.NewestPlayTime(&t));
}

}  // namespace
