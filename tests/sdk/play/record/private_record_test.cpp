// The private ".rf" format: layout, key-frame index, BackInfo, the scan of
// files that were never closed, reference (V) frames and seeking.
#include <gtest/gtest.h>

#include <cstring>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/PrivateRecordLayout.h"
#include "sdk/play/record/QVPrivateRecordFile.h"

using namespace rectest;

namespace {

Bytes VideoFrame(uint8_t type, uint32_t no, uint64_t t, uint32_t size = 100) {
  return Frame(VideoHead(type, no, t, size), Pattern(size, no));
}

struct Written {
  std::string path;
  std::vector<Bytes> frames;
};

// I P P I P P ... with `gops` groups of `gop` frames, 40 ms apart.
std::vector<Bytes> Gops(int gops, int gop, uint32_t firstNo = 1) {
  std::vector<Bytes> frames;
  for (int g = 0; g < gops; ++g)
    for (int i = 0; i < gop; ++i) {
      const uint32_t no = firstNo + uint32_t(g * gop + i);
      frames.push_back(
          VideoFrame(i == 0 ? kQVFrameI : kQVFrameP, no, kRecordStartUs + (no - firstNo) * 40000, 60 + no % 13));
    }
  return frames;
}

void WriteFile(const std::string& path, const std::vector<Bytes>& frames, const backupspecialinfo_t* info = nullptr) {
  CQVPrivateRecordFile file;
  ASSERT_EQ(file.Open(path.c_str(), false, nullptr, false, info), 0);
  ASSERT_EQ(WriteAll(file, frames), 0);
  ASSERT_EQ(file.Close(), 0);
}

PrivateFileHeader HeaderOf(const Bytes& file) {
  PrivateFileHeader h;
  std::memcpy(&h, file.data(), sizeof h);
  return h;
}

// The file as a writer killed after its last record leaves it: state
// "Data", no index.
Bytes AsUnfinished(const Bytes& closed) {
  const PrivateFileHeader h = HeaderOf(closed);
  Bytes data(closed.begin(), closed.begin() + static_cast<ptrdiff_t>(h.IndexOffset));
  std::memcpy(data.data() + 12, "Data", 4);
  std::memset(data.data() + 16, 0, 8);
  std::memset(data.data() + 40, 0, 16);
  return data;
}

}  // namespace

TEST(PrivateRecordFile, ClosedFileHasHeaderHeadBlockIndexAndFullState) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  // Three I frames; FrameSize 13 occupies 56 bytes (40 + 13 + 3 padding).
  std::vector<Bytes> frames = {
      VideoFrame(kQVFrameI, 1, kRecordStartUs, 13), VideoFrame(kQVFrameP, 2, kRecordStartUs + 40000, 13),
      VideoFrame(kQVFrameI, 3, kRecordStartUs + 80000, 13), VideoFrame(kQVFrameI, 4, kRecordStartUs + 120000, 13)};
  WriteFile(path, frames);
  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 56u + 4 * 56 + 16 + 3 * 16);
  const PrivateFileHeader h = HeaderOf(file);
  EXPECT_EQ(std::memcmp(h.Magic, "ALQVFile", 8), 0);
  EXPECT_EQ(Val(h.HeadBlockLength), 16u);
  EXPECT_EQ(std::memcmp(h.State, "Full", 4), 0);
  EXPECT_EQ(Val(h.IndexOffset), 56u + 4 * 56);
  PrivateHeadBlock times;
  std::memcpy(&times, file.data() + 40, 16);
  EXPECT_EQ(Val(times.StartTime), kRecordStartUs);
  EXPECT_EQ(Val(times.EndTime), kRecordStartUs + 120000);
  PrivateIndexBlockHeader index;
  std::memcpy(&index, file.data() + h.IndexOffset, 16);
  EXPECT_EQ(std::memcmp(index.Name, "ListIdx\0", 8), 0);
  EXPECT_EQ(Val(index.EntrySize), 16);
  EXPECT_EQ(Val(index.BodyLength), 48u);
  PrivateIndexEntry second;
  std::memcpy(&second, file.data() + h.IndexOffset + 16 + 16, 16);
  EXPECT_EQ(Val(second.Time), kRecordStartUs + 80000);
  EXPECT_EQ(Val(second.RecordOffset), 56u + 2 * 56);
  // Records: the frame as given, zero padded.
  EXPECT_EQ(Bytes(file.begin() + 56, file.begin() + 56 + 53), frames[0]);
  EXPECT_EQ(Bytes(file.begin() + 109, file.begin() + 112), Bytes(3, 0));
}

TEST(PrivateRecordFile, WriterDropsEverythingBeforeTheFirstIFrame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  WriteFile(path,
            {VideoFrame(kQVFrameP, 1, kRecordStartUs), Frame(AudioHead(1, kRecordStartUs, 160, 160), Pattern(160, 1)),
             VideoFrame(kQVFrameV, 2, kRecordStartUs)});
  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 56u);
  EXPECT_EQ(std::memcmp(HeaderOf(file).State, "Data", 4), 0);
  CQVPrivateRecordFile reader;
  EXPECT_EQ(reader.Open(path.c_str(), true), -1);  // no key record
}

TEST(PrivateRecordFile, OpenForWritingTruncatesAnOldFile) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  WriteFile(path, Gops(4, 10));
  WriteFile(path, Gops(1, 3));
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader).size(), 3u);
  EXPECT_EQ(ReadFile(path).size(), 56 + QVStoredFrameSize(61) + QVStoredFrameSize(62) + QVStoredFrameSize(63) + 16 + 16);
}

TEST(PrivateRecordFile, ReadsBackFramesTimeRangeAndKeyCount) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  const std::vector<Bytes> frames = Gops(3, 5);
  WriteFile(path, frames);
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_FALSE(reader.IndexWasRebuilt());
  uint64_t start = 0, end = 0;
  EXPECT_EQ(reader.GetTimeRange(&start, &end), 0);
  EXPECT_EQ(start, kRecordStartUs);
  EXPECT_EQ(end, kRecordStartUs + 10 * 40000);
  EXPECT_EQ(reader.GetKeyFrameCount(), 3);
  const std::vector<Bytes> back = ReadAll(reader);
  ASSERT_EQ(back.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(Unpadded(back[i]), frames[i]) << i;
}

TEST(PrivateRecordFile, BackInfoIsWrittenWithTimesAndChannelAndReadBack) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  backupspecialinfo_t info{};
  std::memcpy(info.CreatorData, "creator data", 12);
  info.CreatorReserved[383] = 0x5A;
  WriteFile(path, Gops(2, 4), &info);
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  const backupspecialinfo_t* back = reader.BackInfo();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back->Magic, "BackInfo", 8), 0);
  EXPECT_EQ(Val(back->BlockSize), 512u);
  EXPECT_EQ(Val(back->Channel), 3u);
  EXPECT_EQ(std::memcmp(back->CreatorData, "creator data", 12), 0);
  EXPECT_EQ(Val(back->StartTime), kRecordStartUs);
  EXPECT_EQ(Val(back->EndTime), kRecordStartUs + 4 * 40000);
  EXPECT_EQ(back->CreatorReserved[383], 0x5A);
  // Without a block given, none is written.
  WriteFile(path, Gops(2, 4));
  CQVPrivateRecordFile plain;
  ASSERT_EQ(plain.Open(path.c_str(), true), 0);
  EXPECT_EQ(plain.BackInfo(), nullptr);
}

TEST(PrivateRecordFile, UnfinishedFileIsRepairedByTheScan) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  const std::vector<Bytes> frames = Gops(3, 5);
  WriteFile(path, frames);
  const Bytes data = AsUnfinished(ReadFile(path));
  struct Variant {
    const char* name;
    Bytes bytes;
    size_t frames;
  };
  Bytes cut = data;
  cut.resize(cut.size() - 20);  // the last record cut short: not a frame
  Bytes oneKey = data;
  oneKey.resize(56 + 5 * QVStoredFrameSize(60) + 40);  // first GOP and a cut header
  Bytes timesLeft = data;                              // completion stopped after the head block
  std::memcpy(timesLeft.data() + 40, &kRecordStartUs, 8);
  const uint64_t endTime = kRecordStartUs + 400000;
  std::memcpy(timesLeft.data() + 48, &endTime, 8);
  const std::vector<Variant> variants = {
      {"all records", data, frames.size()},
      {"cut last record", cut, frames.size() - 1},
      {"times in head block", timesLeft, frames.size()},
  };
  for (const Variant& v : variants) {
    ASSERT_TRUE(rectest::WriteFile(path, v.bytes));
    CQVPrivateRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true), 0) << v.name;
    EXPECT_TRUE(reader.IndexWasRebuilt());
    EXPECT_EQ(reader.GetKeyFrameCount(), 3) << v.name;
    uint64_t start = 0, end = 0;
    reader.GetTimeRange(&start, &end);
    EXPECT_EQ(start, kRecordStartUs) << v.name;
    EXPECT_EQ(end, kRecordStartUs + 10 * 40000) << v.name;
    const std::vector<Bytes> back = ReadAll(reader);
    ASSERT_EQ(back.size(), v.frames) << v.name;
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Unpadded(back[i]), frames[i]) << v.name << " " << i;
  }
  // A file that holds one key frame is still a recording.
  Bytes single = data;
  single.resize(56 + 3 * QVStoredFrameSize(60 + 1));
  ASSERT_TRUE(rectest::WriteFile(path, single));
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(reader.GetKeyFrameCount(), 1);
  EXPECT_EQ(ReadAll(reader).size(), 3u);
}

TEST(PrivateRecordFile, BareRecordsWithoutFileHeaderNeedTwoKeyFrames) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  Bytes bare;
  for (const Bytes& f : Gops(2, 3)) {
    bare.insert(bare.end(), f.begin(), f.end());
    bare.resize(bare.size() + (QVStoredFrameSize(HeadOf(f).FrameSize) - f.size()));
  }
  ASSERT_TRUE(rectest::WriteFile(path, bare));
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader).size(), 6u);
  bare.resize(3 * 104);
  ASSERT_TRUE(rectest::WriteFile(path, bare));
  EXPECT_EQ(reader.Open(path.c_str(), true), -1);
}

TEST(PrivateRecordFile, ProtectedVariantIsRefusedOnlyWhenAsked) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  WriteFile(path, Gops(2, 3));
  Bytes file = ReadFile(path);
  std::memcpy(file.data(), "KOLVFile", 8);
  ASSERT_TRUE(rectest::WriteFile(path, file));
  CQVPrivateRecordFile reader;
  EXPECT_EQ(reader.Open(path.c_str(), true, nullptr, true), kRecordProtectedRefused);
  ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, false), 0);
  EXPECT_TRUE(reader.IsProtectedVariant());
  EXPECT_EQ(ReadAll(reader).size(), 6u);
}

TEST(PrivateRecordFile, MalformedIndexIsRefused) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  WriteFile(path, Gops(3, 3));
  const Bytes good = ReadFile(path);
  const uint64_t index = HeaderOf(good).IndexOffset;
  struct Damage {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Damage> cases = {
      {"entry size 32", index + 10, {32, 0}},
      {"entry size 8", index + 10, {8, 0}},
      {"body past the file", index + 12, {0xF0, 0xFF, 0xFF, 0x0F}},
      {"extra header longer than body", index + 8, {0x40, 0}},
      {"entry not at a record", index + 16 + 8, {3, 0, 0, 0}},
      {"bad magic", 0, {'X'}},
      {"short head block", 8, {8, 0, 0, 0}},
  };
  for (const Damage& d : cases) {
    Bytes bad = good;
    std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + static_cast<ptrdiff_t>(d.at));
    ASSERT_TRUE(rectest::WriteFile(path, bad));
    CQVPrivateRecordFile reader;
    EXPECT_EQ(reader.Open(path.c_str(), true), -1) << d.name;
  }
  // An unknown block in front of the index is skipped by its length.
  Bytes skipped = good;
  skipped.resize(index);
  const uint8_t other[24] = {'O', 't', 'h', 'e', 'r', 0, 0, 0, 0, 0, 16, 0, 8, 0, 0, 0};
  skipped.insert(skipped.end(), other, other + 24);
  skipped.insert(skipped.end(), good.begin() + static_cast<ptrdiff_t>(index), good.end());
  ASSERT_TRUE(rectest::WriteFile(path, skipped));
  CQVPrivateRecordFile reader;
  EXPECT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(reader.GetKeyFrameCount(), 3);
}

TEST(PrivateRecordFile, VFrameIsKeptOnlyAfterItsOwnIFrame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  // I1 P2 V5(->1) P6 | V9(->2, wrong) P10 | I11 P12 V14(->11)
  const std::vector<Bytes> frames = {VideoFrame(kQVFrameI, 1, kRecordStartUs),
                                     VideoFrame(kQVFrameP, 2, kRecordStartUs + 40000),
                                     Frame(VFrameHead(5, 4, kRecordStartUs + 160000, 50), Pattern(50, 5)),
                                     VideoFrame(kQVFrameP, 6, kRecordStartUs + 200000),
                                     Frame(VFrameHead(9, 7, kRecordStartUs + 320000, 50), Pattern(50, 9)),
                                     VideoFrame(kQVFrameP, 10, kRecordStartUs + 360000),
                                     VideoFrame(kQVFrameI, 11, kRecordStartUs + 400000),
                                     VideoFrame(kQVFrameP, 12, kRecordStartUs + 440000),
                                     Frame(VFrameHead(14, 3, kRecordStartUs + 520000, 50), Pattern(50, 14))};
  WriteFile(path, frames);
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(reader.GetKeyFrameCount(), 4);  // I1 V5 I11 V14
  std::vector<uint32_t> numbers;
  for (const Bytes& f : ReadAll(reader)) numbers.push_back(HeadOf(f).FrameNo);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2, 5, 6, 11, 12, 14}));
}

TEST(PrivateRecordFile, SeekByTimeAndByKeyFrameIndex) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  // I1 P2 P3 V4(->1) P5 I6 P7 V8(->6), 40 ms apart.
  std::vector<Bytes> frames;
  for (uint32_t no = 1; no <= 8; ++no) {
    const uint64_t t = kRecordStartUs + (no - 1) * 40000;
    if (no == 4)
      frames.push_back(Frame(VFrameHead(4, 3, t, 50), Pattern(50, 4)));
    else if (no == 8)
      frames.push_back(Frame(VFrameHead(8, 2, t, 50), Pattern(50, 8)));
    else
      frames.push_back(VideoFrame(no == 1 || no == 6 ? kQVFrameI : kQVFrameP, no, t));
  }
  WriteFile(path, frames);
  for (bool repaired : {false, true}) {
    if (repaired) {
      ASSERT_TRUE(rectest::WriteFile(path, AsUnfinished(ReadFile(path))));
    }
    CQVPrivateRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true), 0);
    ASSERT_EQ(reader.GetKeyFrameCount(), 4);
    auto next = [&](uint32_t* no, bool* decodeOnly) {
      Bytes f;
      ASSERT_EQ(NextFrame(reader, f), 0);
      *no = HeadOf(f).FrameNo;
      *decodeOnly = QVIsDecodeOnly(HeadOf(f));
    };
    uint32_t no;
    bool decodeOnly;
    struct Seek {
      uint64_t t;
      std::vector<std::pair<uint32_t, bool>> reads;
    };
    const std::vector<Seek> seeks = {
        {kRecordStartUs - 1, {{1, false}, {2, false}}},                  // before the first key frame
        {kRecordStartUs + 130000, {{1, true}, {4, false}, {5, false}}},  // between V4 and I6: reference first
        {kRecordStartUs + 200000, {{6, false}, {7, false}}},             // exactly I6
        {kRecordStartUs + 999999, {{6, true}, {8, false}}},              // after the last key frame
    };
    for (const Seek& s : seeks) {
      ASSERT_EQ(reader.SeekByTime(s.t), 0);
      for (const auto& expected : s.reads) {
        next(&no, &decodeOnly);
        EXPECT_EQ(no, expected.first) << "seek " << s.t - kRecordStartUs << (repaired ? " repaired" : "");
        EXPECT_EQ(decodeOnly, expected.second) << "frame " << no;
      }
    }
    // Every key frame can be reached by its index, the last one too.
    ASSERT_EQ(reader.SeekByKeyFrameIndex(3), 0);
    next(&no, &decodeOnly);
    EXPECT_EQ(no, 6u);
    EXPECT_TRUE(decodeOnly);
    next(&no, &decodeOnly);
    EXPECT_EQ(no, 8u);
    ASSERT_EQ(reader.SeekByKeyFrameIndex(2), 0);
    next(&no, &decodeOnly);
    EXPECT_EQ(no, 6u);
    EXPECT_FALSE(decodeOnly);
    EXPECT_EQ(reader.SeekByKeyFrameIndex(4), -1);
    EXPECT_EQ(reader.SeekByKeyFrameIndex(-1), -1);
  }
}

TEST(PrivateRecordFile, FileBeginningWithReferenceIFrameMarksItAndStartsAtTheVFrame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  // An old I frame, then V (->I), P ...
  const std::vector<Bytes> frames = {VideoFrame(kQVFrameI, 100, kRecordStartUs - 5000000),
                                     Frame(VFrameHead(150, 50, kRecordStartUs, 50), Pattern(50, 150)),
                                     VideoFrame(kQVFrameP, 151, kRecordStartUs + 40000),
                                     VideoFrame(kQVFrameI, 152, kRecordStartUs + 80000)};
  WriteFile(path, frames);
  for (bool repaired : {false, true}) {
    if (repaired) {
      ASSERT_TRUE(rectest::WriteFile(path, AsUnfinished(ReadFile(path))));
    }
    CQVPrivateRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true), 0);
    uint64_t start = 0, end = 0;
    reader.GetTimeRange(&start, &end);
    EXPECT_EQ(start, kRecordStartUs);
    EXPECT_EQ(end, kRecordStartUs + 80000);
    const std::vector<Bytes> back = ReadAll(reader);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_TRUE(QVIsDecodeOnly(HeadOf(back[0])));
    EXPECT_FALSE(QVIsDecodeOnly(HeadOf(back[1])));
  }
}

TEST(PrivateRecordFile, FrameLargerThanTheBufferIsReadNotTakenAsTheEnd) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  const uint32_t big = 3u << 20;  // a 3 MiB key frame
  std::vector<Bytes> frames = {VideoFrame(kQVFrameI, 1, kRecordStartUs, big),
                               VideoFrame(kQVFrameP, 2, kRecordStartUs + 40000),
                               VideoFrame(kQVFrameI, 3, kRecordStartUs + 80000, big + 5)};
  WriteFile(path, frames);
  CQVPrivateRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  Bytes buffer(kRecordDefaultFrameCapacity);
  uint32_t size = static_cast<uint32_t>(buffer.size());
  ASSERT_EQ(reader.ReadFrame(buffer.data(), &size), kRecordBufferTooSmall);
  EXPECT_EQ(size, QVStoredFrameSize(big));
  buffer.resize(size);
  ASSERT_EQ(reader.ReadFrame(buffer.data(), &size), 0);  // the same frame, now whole
  EXPECT_EQ(Unpadded(buffer), frames[0]);
  std::vector<Bytes> rest = ReadAll(reader);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(Unpadded(rest[1]), frames[2]);
}

TEST(PrivateRecordFile, CrossDayIsReportedOnTheFifthKeyFrameAfterMidnight) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  CQVPrivateRecordFile file;
  ASSERT_EQ(file.Open(path.c_str(), false), 0);
  const uint64_t midnight = kRecordStartUs + 86400ull * 1000000;  // 2026-01-02 00:00 UTC
  std::vector<int> results;
  // Key frames every 10 s from 23:59:00; the day changes before the 7th.
  for (uint32_t k = 0; k < 12; ++k) {
    Bytes f = VideoFrame(kQVFrameI, k + 1, midnight - 60000000 + k * 10000000);
    uint32_t size = static_cast<uint32_t>(f.size());
    results.push_back(file.WriteFrame(f.data(), &size));
  }
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}));
}

TEST(PrivateRecordFile, MidnightBeforeTheFirstTestIsNotMissed) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  CQVPrivateRecordFile file;
  ASSERT_EQ(file.Open(path.c_str(), false), 0);
  const uint64_t midnight = kRecordStartUs + 86400ull * 1000000;
  std::vector<int> results;
  // The first key frame at 23:59:50, the day changes before the second.
  for (uint32_t k = 0; k < 6; ++k) {
    Bytes f = VideoFrame(kQVFrameI, k + 1, midnight - 10000000 + k * 10000000);
    uint32_t size = static_cast<uint32_t>(f.size());
    results.push_back(file.WriteFrame(f.data(), &size));
  }
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 2, 0}));
}

TEST(PrivateRecordFile, StoredSizeIsHeaderAndPayloadRoundedUpToEight) {
  struct Case {
    uint32_t frameSize;
    uint64_t stored;
  };
  const std::vector<Case> cases = {{0, 40}, {1, 48}, {8, 48}, {9, 56}, {13, 56}, {16, 56}, {17, 64}, {1001, 1048}};
  qvtest::TempDir dir;
  const std::string path = dir.file("a.rf");
  std::vector<Bytes> frames;
  uint64_t offset = 56;
  std::vector<uint64_t> offsets;
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(QVStoredFrameSize(cases[i].frameSize), cases[i].stored) << cases[i].frameSize;
    frames.push_back(VideoFrame(kQVFrameI, uint32_t(i + 1), kRecordStartUs + i * 40000, cases[i].frameSize));
    offsets.push_back(offset);
    offset += cases[i].stored;
  }
  WriteFile(path, frames);
  const Bytes file = ReadFile(path);
  const PrivateFileHeader h = HeaderOf(file);
  ASSERT_EQ(Val(h.IndexOffset), offset);
  for (size_t i = 0; i < cases.size(); ++i) {
    PrivateIndexEntry entry;
    std::memcpy(&entry, file.data() + offset + 16 + 16 * i, 16);
    EXPECT_EQ(Val(entry.RecordOffset), offsets[i]) << cases[i].frameSize;
  }
}
