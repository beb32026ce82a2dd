// Recording a stream play instance into record files: every frame once in
// each container (the frames still queued at the start first), size splits and switches at key frames, files that begin
// on a "V" frame, the first-key-frame picture, failures and midnight; and
// the instance's captures: snapshots, thumbnails, the picture callback with
// its still picture, and the sound kept across a change of direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>

#include "StreamHarness.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/PlayFileUtil.h"
#include "sdk/play/PlayTestUtil.h"
#include "sdk/play/StreamPictureCallback.h"
#include "sdk/play/StreamRecorder.h"

namespace {

using qvplaytest::StreamHarness;
using qvtest::MediaFrame;
using Bytes = std::vector<uint8_t>;

// Opens in binary so no byte is translated. A file that can't be opened gives an empty vector
// rather than an error, which is why callers check the size before they look at the content.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Both inputs must already be in order of Time, as std::merge requires. On equal times the video
// frame goes first, because merge takes from the first range on a tie; the files read back are
// compared with exactly this order.
std::vector<MediaFrame> WithSound(const std::vector<MediaFrame>& video, const std::vector<MediaFrame>& audio) {
  std::vector<MediaFrame> out;
  std::merge(video.begin(), video.end(), audio.begin(), audio.end(), std::back_inserter(out),
             [](const MediaFrame& a, const MediaFrame& b) { return a.head.Time < b.head.Time; });
  return out;
}

// Whole frames, head included, so a comparison of two such lists also catches a changed number,
// time or mark in a head and not just a changed payload.
std::vector<Bytes> AsBytes(const std::vector<MediaFrame>& frames) {
  std::vector<Bytes> out;
  for (const auto& f : frames) out.push_back(f.bytes());
  return out;
}

// Drops the frames whose head says kQVFrameA and keeps the rest in order. Each element must begin
// with a complete QVFrameHead, since the data is read through a cast with no length check.
std::vector<Bytes> VideoOnly(const std::vector<Bytes>& frames) {
  std::vector<Bytes> out;
  for (const auto& f : frames)
    if (reinterpret_cast<const QVFrameHead*>(f.data())->FrameType != kQVFrameA) out.push_back(f);
  return out;
}

// A frame whose payload is not a picture: for recordings without decoding.
MediaFrame Synthetic(uint8_t type, uint32_t no, uint64_t time, uint16_t distance = 0) {
  MediaFrame f;
  f.payload = {0, 0, 0, 1, uint8_t(type == kQVFrameI ? 0x65 : 0x41), uint8_t(no), 0x80, 0x80};
  f.head = QVMakeFrameHead(type, kQVVideoH264, no, static_cast<uint32_t>(f.payload.size()), time);
  f.head.VideoHead.Width = 352;
  f.head.VideoHead.Height = 288;
  // The distance counts back in frame numbers: frame 3 with distance 2 refers to frame 1. It is
  // ignored for the other types.
  if (type == kQVFrameV) QVSetReferenceDistance(f.head, distance);
  return f;
}

// Directory iteration has no defined order, so the paths are sorted to make the result repeatable.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Feeds one interleaved video and sound sequence to a fresh instance per container and compares
// the file read back with what was fed. The container follows from the file name; "plain" covers a
// name with no extension.
TEST(StreamRecord, EveryFrameGoesIntoTheFileOfEachContainerOnce) {
  const auto frames = WithSound(qvplaytest::loadFixture("h264_cif"), qvplaytest::loadFixture("g711a"));
  qvplaytest::TempDir dir;
  for (const std::string name : {"a.rf", "a.avi", "a.mp4", "plain"}) {
    const std::string path = dir.file(name), picture = dir.file(name + ".png");
    StreamHarness h(QVPLAY_KIND_NET_STREAM);
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    QVFILE_INFO info{path.c_str(), picture.c_str(), 0, 0};
    ASSERT_EQ(QVPlayStartlocalrecordFile(h.handle(), &info), 0) << name;
    ASSERT_TRUE(h.play()->Recording());
    for (const auto& f : frames) h.feed(f);
    uint64_t begin = 0, end = 0;
    // Stops straight after the last feed, with no wait for playback. Frames still queued or
    // undecoded at this point must therefore be in the file when the call returns, or the
    // comparison below comes up short.
    ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
    EXPECT_FALSE(h.play()->Recording());
    EXPECT_EQ(begin, frames.front().head.Time) << name;
    const std::vector<Bytes> back = qvplaytest::readRecordFile(path);
    // AVI gives sound back in packs; its pictures are compared.
    if (name == "a.avi") {
      EXPECT_EQ(VideoOnly(back), VideoOnly(AsBytes(frames))) << name;
    } else {
      EXPECT_EQ(back, AsBytes(frames)) << name;
    }
    // The picture file is read right after the stop as well, so it has to be complete by then. The
    // size check guards the memcmp against a missing or empty file.
    const Bytes png = ReadBytes(picture);
    ASSERT_GT(png.size(), 8u) << name;
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0) << name;
  }
  // A second opinion from ffprobe: the files must be readable by a common tool and not only by the
  // project's own reader. The fixture has 100 video frames; sound is not counted.
  EXPECT_EQ(qvplaytest::ffprobeVideoFrames(dir.file("a.mp4")), 100u);
  EXPECT_EQ(qvplaytest::ffprobeVideoFrames(dir.file("a.avi")), 100u);
}

// The first 30 frames are in the queue when recording starts and pass through playback afterwards,
// so they could be written twice or not at all. Comparing the file with frames 0 to 59 rules out
// both.
TEST(StreamRecord, FramesQueuedWhenTheRecordingStartsGoInFirstAndOnce) {
  const auto frames = qvplaytest::loadFixture("h264_cif");
  qvplaytest::TempDir dir;
  const std::string path = dir.file("queued.mp4");
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  // Not playing yet: the first frames wait in the queue, not yet shown.
  for (size_t i = 0; i < 30; ++i) h.feed(frames[i]);
  // Makes sure the case is really set up: had some frames left the queue already, the test would
  // pass without covering queued ones.
  ASSERT_EQ(h.play()->QueuedFrames(), 30u);
  QVFILE_INFO info{path.c_str(), nullptr, 0, 0};
  ASSERT_EQ(QVPlayStartlocalrecordFile(h.handle(), &info), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (size_t i = 30; i < 60; ++i) h.feed(frames[i]);
  uint64_t begin = 0, end = 0;
  ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
  EXPECT_EQ(begin, frames.front().head.Time);
  EXPECT_EQ(qvplaytest::readRecordFile(path), AsBytes(qvplaytest::slice(frames, 0, 60)));
  EXPECT_EQ(qvplaytest::ffprobeVideoFrames(path), 60u);
}

TEST(StreamRecord, AWindowlessStreamRecordedAgainStartsItsNewFileWithNoFrameOfAnEarlierOne) {
  // A live stream recorded without a window (the local-record engine's):
  // recorded, stopped, frames arrive, recorded again, as at a file switch.
  const auto frames = qvplaytest::loadFixture("h264_cif");
  // The test indexes up to frame 99.
  ASSERT_GE(frames.size(), 100u);
  qvplaytest::TempDir dir;
  const std::string first = dir.file("first.mp4"), second = dir.file("second.mp4");
  StreamHarness h(QVPLAY_KIND_NET_STREAM, false);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (size_t i = 0; i < 30; ++i) h.feed(frames[i]);
  // Lets the 30 frames from before the recording settle. What the first file begins with is left
  // open below; only its last frame, 49, is checked.
  h.waitQuiescent();
  QVFILE_INFO info{first.c_str(), nullptr, 0, 0};
  ASSERT_EQ(QVPlayStartlocalrecordFile(h.handle(), &info), 0);
  for (size_t i = 30; i < 50; ++i) h.feed(frames[i]);
  uint64_t begin = 0, end = 0;
  ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
  const std::vector<Bytes> firstBack = qvplaytest::readRecordFile(first);
  ASSERT_FALSE(firstBack.empty());
  EXPECT_EQ(firstBack.back(), frames[49].bytes());
  // Frames 50 to 59 arrive between the two recordings. The second file may hold them or not, and
  // the checks below allow for either.
  for (size_t i = 50; i < 60; ++i) h.feed(frames[i]);
  // The same struct is used again with only the path changed. It holds a bare pointer, so the
  // string behind it has to outlive the call.
  info.filePath = second.c_str();
  ASSERT_EQ(QVPlayStartlocalrecordFile(h.handle(), &info), 0);
  for (size_t i = 60; i < 100; ++i) h.feed(frames[i]);
  ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
  // The new file holds what came after the first one, in order: nothing of
  // the first file's time, so its time range is its own.
  const std::vector<Bytes> back = qvplaytest::readRecordFile(second);
  ASSERT_FALSE(back.empty());
  // Counts frames numbered up to that of frame 49, the last one in the first file. One hit means
  // that an old frame was carried over into the new file.
  const auto earlier = std::count_if(back.begin(), back.end(), [&](const Bytes& frame) {
    return reinterpret_cast<const QVFrameHead*>(frame.data())->FrameNo <= frames[49].head.FrameNo;
  });
  EXPECT_EQ(earlier, 0) << "frames of before the first file's end in the second";
  EXPECT_GT(begin, frames[49].head.Time);
  EXPECT_EQ(end, frames[99].head.Time);
  ASSERT_GE(back.size(), 40u);
  // Only the last 40 frames are fixed, namely 60 to 99, which were fed while the second recording
  // ran. Anything before them can only be from 50 to 59, given the check on earlier frames.
  EXPECT_EQ(std::vector<Bytes>(back.end() - 40, back.end()), AsBytes(qvplaytest::slice(frames, 60, 100)));
}

TEST(StreamRecord, RecordingAtTheDecoderTakesTheFramesAsTheyAreDecoded) {
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 30);
  qvplaytest::TempDir dir;
  const std::string path = dir.file("decoded.rf");
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  // The 1 in the last field selects recording at the decoder; the other tests pass 0 and have
  // frames written without waiting for decoding.
  QVFILE_INFO info{path.c_str(), nullptr, 0, 1};
  ASSERT_EQ(QVPlayStartlocalrecordFile(h.handle(), &info), 0);
  // Not playing: queued, not yet recorded.
  for (const auto& f : frames) h.feed(f);
  uint64_t begin = 0, end = 0;
  // The call returns -1 here and again below while the file is being written, yet begin is filled
  // in once a frame has been recorded. The return value therefore says nothing about begin during
  // a recording.
  EXPECT_EQ(QVPlayGetPlayFileTimeRange(h.handle(), &begin, &end), -1);
  EXPECT_EQ(begin, 0u);  // nothing written yet
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  // Frames reach this file only as they are decoded, so the test waits for all 30 pictures before
  // it reads the range and stops.
  ASSERT_TRUE(h.waitForDistinct(frames.size(), 10000));
  ASSERT_TRUE(h.waitQuiescent());
  EXPECT_EQ(QVPlayGetPlayFileTimeRange(h.handle(), &begin, &end), -1);
  EXPECT_EQ(begin, frames.front().head.Time);  // the file being written
  ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
  EXPECT_EQ(qvplaytest::readRecordFile(path), AsBytes(frames));
}

TEST(StreamRecord, SplitFilesEachBeginWithTheKeyFrameThatSplitAndHoldEveryFrameOnce) {
  EXPECT_EQ(SplitFileName("/r/a.mp4", 1704164645200000u), "/r/a_2024-01-02-03-04-05.mp4");  // 03:04:05.2 UTC
  EXPECT_EQ(SplitFileName("/r/a.mp4", 1704164645500000u), "/r/a_2024-01-02-03-04-06.mp4");  // rounded
  // The dot in the folder name must not be taken for an extension: with none in the last path
  // component, the time goes at the very end.
  EXPECT_EQ(SplitFileName("/r.d/a", 1704164645000000u), "/r.d/a_2024-01-02-03-04-05");

  const auto frames = qvplaytest::loadFixture("h264_720p");
  qvplaytest::TempDir dir;
  for (const std::string ext : {"mp4", "rf"}) {
    // One folder per container, so that the listing below finds only the files of this recording.
    const std::string folder = dir.file(ext);
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/a." + ext;
    StreamHarness h(QVPLAY_KIND_NET_STREAM, false);  // no window: recorded as they come
    QVFILE_INFO_EX info{path.c_str(), nullptr, 1, nullptr};
    ASSERT_EQ(QVPlayStartlocalrecordFileEx(h.handle(), &info), 0);
    for (const auto& f : frames) h.feed(f);
    uint64_t begin, end;
    ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);

    const std::vector<std::string> files = FilesIn(folder);
    // Fewer than two files would mean that no split took place and the checks below would prove
    // little.
    ASSERT_GE(files.size(), 2u) << ext;
    std::vector<Bytes> joined;
    for (const std::string& file : files) {
      const std::vector<Bytes> part = qvplaytest::readRecordFile(file);
      ASSERT_FALSE(part.empty()) << file;
      const QVFrameHead* first = reinterpret_cast<const QVFrameHead*>(part.front().data());
      EXPECT_EQ(first->FrameType, kQVFrameI) << file;
      // The first file keeps the path it was asked for. Each later one is named after the time of
      // its own first frame, so the expected name can be worked out from its content.
      if (file != path) {
        EXPECT_EQ(file, SplitFileName(path, first->Time));
      }
      joined.insert(joined.end(), part.begin(), part.end());
    }
    // The first file sorts after its splits: put it in front.
    std::vector<Bytes> expected = AsBytes(frames);
    // Sorting by frame number makes the comparison independent of the order in which the files
    // were listed. A frame written twice stays in the list twice and a lost one is absent, so
    // either still fails. This needs distinct, rising frame numbers in the fixture.
    std::sort(joined.begin(), joined.end(), [](const Bytes& a, const Bytes& b) {
      return reinterpret_cast<const QVFrameHead*>(a.data())->FrameNo < reinterpret_cast<const QVFrameHead*>(b.data())->FrameNo;
    });
    EXPECT_EQ(joined, expected) << ext;
  }
}

TEST(StreamRecord, SwitchHappensAtTheNextKeyFrameAndAFailedOpenKeepsTheOldFile) {
  const auto frames = qvplaytest::loadFixture("h264_cif");
  qvplaytest::TempDir dir;
  const std::string a = dir.file("a.rf"), b = dir.file("b.rf");
  StreamHarness h(QVPLAY_KIND_NET_STREAM, false);
  ASSERT_EQ(QVPlayStartlocalrecord(h.handle(), a.c_str(), 0, 0), 0);
  for (size_t i = 0; i < 30; ++i) h.feed(frames[i]);
  // A folder that does not exist: every key frame tries again and reports 31.
  const std::string nowhere = dir.file("missing/c.rf");
  // Returns 0 although the folder is missing, because the call only notes the request; the file is
  // opened at the next key frame, and a failure is reported by code.
  ASSERT_EQ(QVPlaySwitchRecordFile(h.handle(), nowhere.c_str(), 0, 0), 0);
  EXPECT_EQ(QVPlaySwitchRecordFile(h.handle(), b.c_str(), 0, 0), -1);  // one is pending
  for (size_t i = 30; i < 60; ++i) h.feed(frames[i]);
  ASSERT_TRUE(h.waitForCode(QVPLAY_MSG_RECORD_OPEN_FAIL, 1, 5000));
  uint64_t begin, end;
  ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
  // Holds all 60 frames, including those after the failed attempt at key frame 50: recording
  // carries on in the old file without a gap.
  EXPECT_EQ(qvplaytest::readRecordFile(a), AsBytes(qvplaytest::slice(frames, 0, 60)));

  // Switched after frame 29: the new file begins with the key frame 50.
  StreamHarness g(QVPLAY_KIND_NET_STREAM, false);
  // Uses the path of the first half again. The later comparison expects only frames 0 to 49 in it,
  // so starting must replace the earlier content, not append to it.
  ASSERT_EQ(QVPlayStartlocalrecord(g.handle(), a.c_str(), 0, 0), 0);
  for (size_t i = 0; i < 30; ++i) g.feed(frames[i]);
  ASSERT_EQ(QVPlaySwitchRecordFile(g.handle(), b.c_str(), 0, 0), 0);
  for (size_t i = 30; i < 60; ++i) g.feed(frames[i]);
  // The switch is reported once, when the old file is complete: it reads
  // back whole while the recording goes on in the new one.
  ASSERT_TRUE(g.waitForCode(QVPLAY_MSG_RECORD_SWITCHED, 1, 5000));
  // Read while the second file is still being recorded, so the old file must have been finished
  // before the code was sent. Frame 50 belongs to the new file alone.
  EXPECT_EQ(qvplaytest::readRecordFile(a), AsBytes(qvplaytest::slice(frames, 0, 50)));
  for (size_t i = 60; i < frames.size(); ++i) g.feed(frames[i]);
  ASSERT_EQ(QVPlayStoplocalrecord(g.handle(), &begin, &end), 0);
  EXPECT_EQ(qvplaytest::readRecordFile(b), AsBytes(qvplaytest::slice(frames, 50, 100)));
  EXPECT_EQ(g.codeCount(QVPLAY_MSG_RECORD_OPEN_FAIL), 0u);
  EXPECT_EQ(g.codeCount(QVPLAY_MSG_RECORD_SWITCHED), 1u);
  EXPECT_EQ(h.codeCount(QVPLAY_MSG_RECORD_SWITCHED), 0u);  // the switch that never opened its file
}

TEST(StreamRecord, FileBegunOnAVFrameHasItsReferenceFrameFirst) {
  // A whole number of UTC days in microseconds, so all frames of this test lie within the first
  // second of one day.
  const uint64_t t0 = 1767225600000000u;
  qvplaytest::TempDir dir;
  for (const std::string ext : {"rf", "mp4"}) {
    const std::string path = dir.file("v." + ext), after = dir.file("w." + ext);
    StreamHarness h(QVPLAY_KIND_NET_STREAM);  // the I frame is decoded (and kept) before recording
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    const MediaFrame i1 = Synthetic(kQVFrameI, 1, t0), p2 = Synthetic(kQVFrameP, 2, t0 + 40000);
    h.feed(i1);
    h.feed(p2);
    // I1 and P2 must have left the queue before recording starts. Frames still queued would be
    // written to the file, and P2 would then make the count of four below wrong.
    ASSERT_TRUE(h.waitQuiescent());
    ASSERT_EQ(QVPlayStartlocalrecord(h.handle(), path.c_str(), 0, 0), 0);
    // V3 with distance 2 refers to frame 3 - 2 = 1, so I1 has to be written ahead of it although
    // it was fed before the recording. P2 is not needed and stays out.
    const MediaFrame v3 = Synthetic(kQVFrameV, 3, t0 + 80000, 2), p4 = Synthetic(kQVFrameP, 4, t0 + 120000);
    h.feed(v3);
    h.feed(p4);
    // A switch on a later "V" frame: its reference (seen while recording) first.
    const MediaFrame i5 = Synthetic(kQVFrameI, 5, t0 + 160000), v6 = Synthetic(kQVFrameV, 6, t0 + 200000, 1);
    h.feed(i5);
    // Asked for only after I5 was fed, so I5 still goes into the old file. V6 then triggers the
    // switch as a key frame would, and its reference, 6 - 1 = 5, is written a second time at the
    // head of the new file.
    ASSERT_EQ(QVPlaySwitchRecordFile(h.handle(), after.c_str(), 0, 0), 0);
    h.feed(v6);
    uint64_t begin, end;
    ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
    // I1 V3 P4 I5; V6 went to the next file.
    const std::vector<Bytes> first = qvplaytest::readRecordFile(path);
    ASSERT_EQ(first.size(), 4u) << ext;
    // The reader marks the reference frame decode-only: compare without the mark.
    Bytes lead = first[0];
    // The head is copied out, changed and copied back, so the rest of the frame's bytes stay as
    // they were read.
    QVFrameHead head;
    std::memcpy(&head, lead.data(), sizeof head);
    QVClearDecodeOnly(head);
    std::memcpy(lead.data(), &head, sizeof head);
    EXPECT_EQ(lead, i1.bytes()) << ext;
    EXPECT_EQ(first[1], v3.bytes()) << ext;
    EXPECT_EQ(first[2], p4.bytes()) << ext;
    const std::vector<Bytes> second = qvplaytest::readRecordFile(after);
    ASSERT_EQ(second.size(), 2u) << ext;
    // Only the number is compared, because the leading reference frame carries the decode-only
    // mark that I5 did not have when it was fed.
    EXPECT_EQ(reinterpret_cast<const QVFrameHead*>(second[0].data())->FrameNo, 5u) << ext;
    EXPECT_EQ(second[1], v6.bytes()) << ext;
  }
}

TEST(StreamRecord, WriteFailuresAndMidnightAreReported) {
  const uint64_t midnight = 1767225600000000u + 86400ull * 1000000;
  qvplaytest::TempDir dir;
  // Declared before the harness and so destroyed after it, which keeps the callback's target alive
  // for as long as the instance exists.
  struct CrossDay {
    std::mutex mutex;
    std::vector<unsigned> codes;
  } crossDay;
  StreamHarness h(QVPLAY_KIND_NET_STREAM, false);
  ASSERT_EQ(QVPlaySetCrossDayCallbackMessageEx(
                h.handle(),
                [](unsigned code, void* user) {
                  auto* c = static_cast<CrossDay*>(user);
                  std::lock_guard<std::mutex> lock(c->mutex);
                  c->codes.push_back(code);
                },
                &crossDay),
            0);
  const std::string path = dir.file("night.rf");
  ASSERT_EQ(QVPlayStartlocalrecord(h.handle(), path.c_str(), 0, 0), 0);
  // Key frames every 10 s from 23:59:50: the day changes at the second.
  for (uint32_t k = 0; k < 12; ++k) h.feed(Synthetic(kQVFrameI, k + 1, midnight - 10000000 + k * 10000000ull));
  uint64_t begin, end;
  ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
  EXPECT_EQ(crossDay.codes, std::vector<unsigned>{0});
  EXPECT_EQ(begin, midnight - 10000000);

  // Every write to /dev/full fails with "no space left", while opening it works. The midnight
  // checks have already run when the test is skipped here.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string full = dir.file("full.mp4");
  // The link gives the device a name ending in .mp4, so the failure is met by the writer for that
  // container.
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  const auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_EQ(QVPlayStartlocalrecord(h.handle(), full.c_str(), 0, 0), 0);
  for (const auto& f : frames) h.feed(f);
  // Counted without a wait, so the failure must have been reported by the time the last feed
  // returned.
  EXPECT_GT(h.codeCount(QVPLAY_MSG_RECORD_WRITE_FAIL), 0u);
  ASSERT_EQ(QVPlayStoplocalrecord(h.handle(), &begin, &end), 0);
  // When a recording is started, a file that can't be opened fails the call itself, unlike a
  // switch, which returns 0 and reports later.
  EXPECT_EQ(QVPlayStartlocalrecord(h.handle(), dir.file("missing/x.rf").c_str(), 0, 0), -1);
}

TEST(StreamRecord, SnapshotsInTheFormatOfTheirNameAndIntoACallback) {
  const auto frames = qvplaytest::loadFixture("h264_cif");
  qvplaytest::TempDir dir;
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  EXPECT_EQ(QVPlayCapturePicture(h.handle(), dir.file("early.png").c_str()), -1);  // nothing shown yet
  for (size_t i = 0; i < 10; ++i) h.feed(frames[i]);
  ASSERT_TRUE(h.waitForDistinct(1, 5000));
  ASSERT_TRUE(h.waitQuiescent());
  // The signatures that PNG, BMP and JPEG files begin with. The instance is given nothing but the
  // name, so the extension must decide the format.
  const struct {
    const char* name;
    Bytes magic;
  } cases[] = {{"a.png", {0x89, 'P', 'N', 'G'}}, {"a.bmp", {'B', 'M'}}, {"a.jpg", {0xFF, 0xD8, 0xFF}}};
  for (const auto& c : cases) {
    ASSERT_EQ(QVPlayCapturePicture(h.handle(), dir.file(c.name).c_str()), 0) << c.name;
    const Bytes bytes = ReadBytes(dir.file(c.name));
    ASSERT_GE(bytes.size(), c.magic.size()) << c.name;
    EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin())) << c.name;
  }
  struct Buf {
    Bytes data;
    int format = 0;
  } buf;
  // The result is read without a lock or a wait, which holds only if the callback has run before
  // the call returns. The 7 is handed back to the callback as given, and the data is PNG all the
  // same.
  ASSERT_EQ(QVPlayCapturePictureToBuf(
                h.handle(),
                [](unsigned char* data, unsigned length, int format, void* user) {
                  auto* b = static_cast<Buf*>(user);
                  b->data.assign(data, data + length);
                  b->format = format;
                },
                &buf, 7),
            0);
  EXPECT_EQ(buf.format, 7);
  ASSERT_GT(buf.data.size(), 8u);
  EXPECT_EQ(std::memcmp(buf.data.data(), "\x89PNG", 4), 0);
}

TEST(StreamRecord, ThumbnailCallbackTakesEveryPictureInsteadOfTheWindow) {
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 12);
  struct Thumbs {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<uint64_t> times;
  } thumbs;
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlaySetCapturePictureCallback(
                h.handle(), 3,
                [](unsigned char* data, int length, uint64_t time, void* user) {
                  auto* t = static_cast<Thumbs*>(user);
                  std::lock_guard<std::mutex> lock(t->mutex);
                  // Data that is not PNG is left out of the list, so a wrong format shows up as a
                  // timeout of the wait below.
                  if (length > 4 && std::memcmp(data, "\x89PNG", 4) == 0) t->times.push_back(time);
                  t->cond.notify_all();
                },
                &thumbs),
            0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (const auto& f : frames) h.feed(f);
  {
    std::unique_lock<std::mutex> lock(thumbs.mutex);
    ASSERT_TRUE(thumbs.cond.wait_for(lock, std::chrono::seconds(10), [&] { return thumbs.times.size() >= 11; }));
  }
  ASSERT_TRUE(h.waitQuiescent());
  std::vector<uint64_t> expected;
  for (const auto& f : frames) expected.push_back(f.head.Time);
  // The last picture may stay in the decoder until the next frame.
  std::vector<uint64_t> got = thumbs.times;
  // Cuts the expected times to the number received: 11 thumbnails are compared with the first 11
  // frames, 12 with all of them. A thumbnail that is skipped, repeated or out of order still
  // fails.
  expected.resize(got.size());
  EXPECT_EQ(got, expected);
  // With the thumbnail callback set, no picture may reach the window's renderer.
  EXPECT_EQ(h.log().PictureCount(), 0u);
}

TEST(StreamRecord, PictureCallbackGetsEachPictureAsABmpAndTheStillUntilVideo) {
  // A 4 x 2 still picture, bottom-up rows, 24 bits.
  Bytes still(54 + 2 * 12, 0);
  // Fills in only the signature, width (byte 18), height (22), planes (26) and bits per pixel
  // (28). The other header fields stay zero, the pixel offset among them. Rows of 4 x 3 = 12 bytes
  // need no padding, hence 54 + 24 bytes in all.
  still[0] = 'B';
  still[1] = 'M';
  still[18] = 4;
  still[22] = 2;
  still[26] = 1;
  still[28] = 24;
  for (size_t i = 54; i < still.size(); ++i) still[i] = static_cast<uint8_t>(i * 7);
  struct Shown {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<std::pair<Bytes, uint64_t>> pictures;
  } shown;
  auto callback = [](const QVPlayPictureInfo* info, void* user) {
    auto* s = static_cast<Shown*>(user);
    std::lock_guard<std::mutex> lock(s->mutex);
    // Copies the picture inside the callback, so the test does not depend on how long the data
    // stays valid afterwards.
    s->pictures.push_back({Bytes(info->data, info->data + info->size), info->time});
    s->cond.notify_all();
  };
  StreamHarness h(QVPLAY_KIND_NET_STREAM, false);  // no window: the callback is the output
  PictureCallbackParam param{callback, &shown, still.data(), static_cast<int>(still.size())};
  ASSERT_EQ(QVPlayRegisterPictureCallback(h.handle(), &param), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 5);
  for (const auto& f : frames) h.feed(f);
  {
    std::unique_lock<std::mutex> lock(shown.mutex);
    ASSERT_TRUE(shown.cond.wait_for(lock, std::chrono::seconds(10), [&] { return shown.pictures.size() >= 4; }));
  }
  ASSERT_TRUE(h.waitQuiescent());
  std::vector<std::pair<Bytes, uint64_t>> pictures;
  {
    std::lock_guard<std::mutex> lock(shown.mutex);
    pictures = shown.pictures;
  }
  // The still picture first, then the video.
  const Bytes& first = pictures.front().first;
  ASSERT_EQ(first.size(), 54u + 4 * 2 * 3);
  EXPECT_EQ(int32_t(first[18] | first[19] << 8 | first[20] << 16 | first[21] << 24), 4);
  // The still was given with height 2, bottom-up, and comes back with -2, which in a BMP means
  // that the top row is first.
  EXPECT_EQ(int32_t(first[22] | first[23] << 8 | first[24] << 16 | uint32_t(first[25]) << 24), -2);  // top-down
  // The still picture stays (shown again while waiting) until the video.
  size_t firstVideo = 1;
  while (firstVideo < pictures.size() && pictures[firstVideo].first == first) ++firstVideo;
  ASSERT_LT(firstVideo, pictures.size());
  const auto& video = pictures[firstVideo];
  // 352 x 288 x 3 = 304128 bytes of pixels after the 54-byte header; rows of 1056 bytes are a
  // multiple of four and need no padding.
  ASSERT_EQ(video.first.size(), 54u + 352 * 288 * 3);
  EXPECT_EQ(video.first[0], 'B');
  EXPECT_EQ(video.first[28], 24);
  EXPECT_EQ(video.second, frames[0].head.Time);
  EXPECT_EQ(h.log().PictureCount(), 0u);
  // An unusable still picture leaves none; null twice is harmless.
  still[28] = 32;
  EXPECT_EQ(QvPictureFromBmp(still.data(), still.size()), nullptr);
  // The parameter still points at the still picture now marked as 32 bits. Registering succeeds
  // even so: the callback is set, just without a still.
  EXPECT_EQ(QVPlayRegisterPictureCallback(h.handle(), &param), 0);
  EXPECT_EQ(QVPlayRegisterPictureCallback(h.handle(), nullptr), 0);
  EXPECT_EQ(QVPlayRegisterPictureCallback(h.handle(), nullptr), 0);
}

TEST(StreamRecord, ChangingDirectionKeepsTheSoundOpenWithItsVolumeAndMute) {
  StreamHarness h(QVPLAY_KIND_NET_FILE);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_EQ(QVPlayOpenSound(h.handle()), 0);
  ASSERT_EQ(QVPlaySetPlayVolume_s(h.handle(), 80), 0);
  ASSERT_EQ(QVPlaySetMute_s(h.handle(), true), 0);
  // Goes backward and then forward again, so the sound has to survive a change in each direction.
  for (int mode : {QVPLAY_MODE_BACKWARD, QVPLAY_MODE_FORWARD}) {
    ASSERT_EQ(QVPlaySetPlayMode(h.handle(), mode, 0), 0);
    EXPECT_TRUE(h.play()->SoundOpen()) << mode;
    EXPECT_EQ(QVPlayGetPlayVolume_s(h.handle()), 80) << mode;
    EXPECT_TRUE(QVPlayGetMute_s(h.handle())) << mode;
  }
  // Shows that the change of direction restores the state it found and does not simply open the
  // sound each time.
  ASSERT_EQ(QVPlayCloseSound(h.handle()), 0);
  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), QVPLAY_MODE_BACKWARD, 0), 0);
  EXPECT_FALSE(h.play()->SoundOpen());  // closed stays closed
}
