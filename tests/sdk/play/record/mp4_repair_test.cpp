// MP4 files whose writer died before close: what is on disk at any moment is
// runs of samples behind recovery blocks, and the repair turns it into a
// finished file holding every whole sample of the intact runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/record/QVMP4RecordFile.h"
#include "sdk/play/record/RecordFileFactory.h"

using namespace rectest;

namespace {

// Video at 25 fps (a key frame every 25) with two audio frames of 20 ms
// (packet prefix, removed from the sample) between each two video frames.
Bytes AvStreamFrame(uint32_t i) {
  const uint32_t video = i / 3;
  const uint64_t t = kRecordStartUs + uint64_t(video) * 40000;
  if (i % 3 != 0) {
    Bytes payload = Pattern(164, i);
    payload[0] = 0;
    payload[1] = 1;
    payload[2] = 80;
    payload[3] = 0;
    return Frame(AudioHead(i, t + (i % 3) * 20000 - 20000, 164, 164), payload);
  }
  const bool key = video % 25 == 0;
  const uint32_t size = 300 + (video * 7919u) % 4000;
  return Frame(VideoHead(key ? kQVFrameI : kQVFrameP, video + 1, t, size), AnnexBPayload(size, key ? 0x65 : 0x41, i));
}

std::vector<Bytes> Stream(uint32_t count) {
  std::vector<Bytes> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(AvStreamFrame(i));
  return out;
}

// What a writer leaves on disk at a moment while it records: the file's
// bytes before it is closed. The manual clock keeps the runs on media time.
struct Recording {
  Bytes unfinished;
  Bytes closed;
  uint32_t frames = 0;  // frames written
};

// Writes `count` frames; with stopAtFlush, stops at the first frame after
// `count` whose write put a run on disk (so nothing is left in memory).
Recording Record(const std::string& path, uint32_t count, bool stopAtFlush) {
  QVManualClock clock;
  Recording r;
  CQVMP4RecordFile file;
  EXPECT_EQ(file.Open(path.c_str(), false), 0);
  size_t onDisk = 0;
  for (uint32_t i = 0;; ++i) {
    const Bytes frame = AvStreamFrame(i);
    uint32_t size = static_cast<uint32_t>(frame.size());
    EXPECT_EQ(file.WriteFrame(frame.data(), &size), 0);
    r.frames = i + 1;
    const size_t now = ReadFile(path).size();
    const bool flushed = now != onDisk;
    onDisk = now;
    if (r.frames >= count && (!stopAtFlush || flushed)) break;
  }
  r.unfinished = ReadFile(path);
  EXPECT_EQ(file.Close(), 0);
  r.closed = ReadFile(path);
  return r;
}

std::vector<Bytes> ReadBack(const std::string& path) {
  CQVMP4RecordFile reader;
  if (reader.Open(path.c_str(), true) != 0) return {};
  return ReadAll(reader);
}

bool IsPrefixOfStream(const std::vector<Bytes>& frames) {
  for (uint32_t i = 0; i < frames.size(); ++i)
    if (frames[i] != AvStreamFrame(i)) return false;
  return true;
}

}  // namespace

TEST(Mp4Repair, FileWhoseLastRunReachedTheDiskBecomesTheFileAClosedWriterLeaves) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  const Recording r = Record(path, 200, true);
  ASSERT_GT(r.unfinished.size(), 0u);
  ASSERT_TRUE(WriteFile(path, r.unfinished));
  EXPECT_NE(CQVMP4RecordFile().Open(path.c_str(), true), 0);  // no movie box yet
  ASSERT_EQ(RepairRecordFile(path.c_str()), 0);
  EXPECT_EQ(ReadFile(path), r.closed);
  EXPECT_EQ(ReadBack(path), Stream(r.frames));
  // A finished file is left as it is.
  ASSERT_EQ(RepairRecordFile(path.c_str()), 0);
  EXPECT_EQ(ReadFile(path), r.closed);
}

TEST(Mp4Repair, EveryCutKeepsTheWholeSamplesBeforeItAndLosesAtMostTheSoundAfterTheLastPicture) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  // Stopped after each of the three kinds of frame of the stream: a video
  // frame is on disk once its write returned, with the sound before it; the
  // sound written after the last picture is what may be missing.
  for (const uint32_t count : {118u, 119u, 120u}) {
    const Recording r = Record(path, count, false);
    ASSERT_TRUE(WriteFile(path, r.unfinished));
    ASSERT_EQ(RepairRecordFile(path.c_str()), 0);
    const std::vector<Bytes> back = ReadBack(path);
    ASSERT_TRUE(IsPrefixOfStream(back)) << count;
    const uint32_t throughLastPicture = (count - 1) / 3 * 3 + 1;
    EXPECT_EQ(back.size(), throughLastPicture) << count;
  }
  const Recording r = Record(path, 120, false);
  ASSERT_TRUE(WriteFile(path, r.unfinished));
  ASSERT_EQ(RepairRecordFile(path.c_str()), 0);
  const std::vector<Bytes> whole = ReadBack(path);
  ASSERT_TRUE(IsPrefixOfStream(whole));
  EXPECT_LT(whole.size(), r.frames);

  // Cut anywhere (in a block, a sample, or between them): the frames before
  // the cut that are whole come back, nothing else, and more data never
  // gives fewer frames.
  size_t previous = 0;
  const size_t dataStart = FindBox(r.unfinished, "ftyp").size() + 16;
  std::vector<size_t> cuts;
  for (size_t cut = dataStart; cut < r.unfinished.size(); cut += 577) cuts.push_back(cut);
  cuts.push_back(r.unfinished.size());
  for (size_t cut : cuts) {
    ASSERT_TRUE(WriteFile(path, Bytes(r.unfinished.begin(), r.unfinished.begin() + static_cast<ptrdiff_t>(cut))));
    const int repaired = RepairRecordFile(path.c_str());
    const std::vector<Bytes> back = repaired == 0 ? ReadBack(path) : std::vector<Bytes>{};
    if (repaired != 0) {
      EXPECT_EQ(previous, 0u) << "cut " << cut;  // only while nothing is whole yet
      continue;
    }
    ASSERT_FALSE(back.empty()) << "cut " << cut;
    ASSERT_TRUE(IsPrefixOfStream(back)) << "cut " << cut;
    EXPECT_GE(back.size(), previous) << "cut " << cut;
    EXPECT_LE(back.size(), whole.size()) << "cut " << cut;
    previous = back.size();
  }
  EXPECT_EQ(previous, whole.size());
}

TEST(Mp4Repair, DamagedBlockEndsTheFileBeforeItsRun) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  const Recording r = Record(path, 200, true);
  // The second run's block: the first "QVjr" after the first one.
  const std::string magic = "QVjr";
  auto first = std::search(r.unfinished.begin(), r.unfinished.end(), magic.begin(), magic.end());
  ASSERT_NE(first, r.unfinished.end());
  auto second = std::search(first + 4, r.unfinished.end(), magic.begin(), magic.end());
  ASSERT_NE(second, r.unfinished.end());
  Bytes damaged = r.unfinished;
  damaged[static_cast<size_t>(second - r.unfinished.begin()) + 30] ^= 0x40;  // inside its first entry
  ASSERT_TRUE(WriteFile(path, damaged));
  ASSERT_EQ(RepairRecordFile(path.c_str()), 0);
  const std::vector<Bytes> back = ReadBack(path);
  ASSERT_TRUE(IsPrefixOfStream(back));
  // Exactly the first run: the samples its block lists.
  const uint8_t* count = &*(first + 8);
  EXPECT_EQ(back.size(), size_t(count[0] | count[1] << 8));
  EXPECT_LT(back.size(), r.frames / 2);
  // Files that are not this writer's are not touched.
  const Bytes other = {0, 0, 0, 8, 'f', 'r', 'e', 'e', 1, 2, 3};
  ASSERT_TRUE(WriteFile(path, other));
  EXPECT_EQ(RepairRecordFile(path.c_str()), -1);
  EXPECT_EQ(ReadFile(path), other);
}
