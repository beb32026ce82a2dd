// Local file play: lists of record files in any container shown picture for
// picture as ffmpeg decodes the source, seeks by time and key frame that keep
// speed and sound, pictures and information from files, thumbnails, and
// conversion between containers that keeps every packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "StreamHarness.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/LocalFilePlay.h"
#include "sdk/play/PlayFileUtil.h"
#include "sdk/play/PlayTestUtil.h"
#include "sdk/play/QVPlay.h"

namespace {

using qvplaytest::StreamHarness;
using qvtest::MediaFrame;

// Time between two pictures in microseconds. Divided by 1000 it gives the 40 ms clock step used
// below, so 25 pictures, one group from key frame to key frame, last 1,000,000 us.
constexpr uint64_t kCifFrameUs = 40000;

std::vector<MediaFrame> CifFixture() { return qvplaytest::loadFixture("h264_cif"); }

// Makes a list entry for a file. With no frames both times stay 0, which is how the entry for a
// file that does not exist is made. endTime is the time stamp of the last frame, not the moment
// its display ends.
QVPlayFileListItem Item(const std::string& path, const std::vector<MediaFrame>& frames) {
  QVPlayFileListItem item;
  std::memset(&item, 0, sizeof item);
  std::snprintf(item.path, sizeof item.path, "%s", path.c_str());
  if (!frames.empty()) {
    item.beginTime = frames.front().head.Time;
    item.endTime = frames.back().head.Time;
  }
  return item;
}

// Runs the manual clock until the end of the stream was reported and the
// last pictures were shown.
bool PlayToEnd(StreamHarness& h, size_t maxSteps = 600) {
  // Each step advances one picture time and then waits until the player has settled, so no picture
  // is skipped by running the clock ahead of the decoder. The default of 600 steps is 24 s of
  // clock time, while the 100 pictures of the fixture need 4 s; running out returns false.
  for (size_t step = 0; step < maxSteps; ++step) {
    if (h.codeCount(QVPLAY_MSG_STREAM_END) > 0) {
      // The end can be reported while pictures are still waiting to be shown; five more picture
      // times let them out before the caller compares.
      h.stepMs(200);
      return true;
    }
    QvClockAdvanceMs(kCifFrameUs / 1000);
    h.waitQuiescent();
  }
  return false;
}

// The first picture shown after `before` pictures whose digest differs from
// the one shown last before them, stepping the clock until it comes.
std::string FirstNewPicture(StreamHarness& h, size_t before, const std::string& old) {
  // The log is searched before the clock moves, because a seek may already have shown its picture.
  // After 100 steps without a new digest the result is empty, which fails the comparison with a
  // reference digest. A target picture equal to the old one would not be found, so callers seek to
  // a different picture.
  for (int step = 0; step < 100; ++step) {
    const auto all = h.log().Pictures();
    for (size_t i = before; i < all.size(); ++i)
      if (all[i].md5 != old) return all[i].md5;
    QvClockAdvanceMs(kCifFrameUs / 1000);
    h.waitQuiescent();
  }
  return "";
}

std::string LastShown(const StreamHarness& h) {
  const auto all = h.log().Pictures();
  // With nothing shown yet the result is empty, and FirstNewPicture then takes the first picture
  // of whatever content.
  return all.empty() ? "" : all.back().md5;
}

// Collects the percentages of one conversion and lets the test wait for the last one. The
// conversion gets a pointer to this object as its user value, so the object has to live until the
// conversion has been stopped.
class Progress {
 public:
  static void Callback(int percent, void* user) {
    auto* self = static_cast<Progress*>(user);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_values.push_back(percent);
    self->m_cond.notify_all();
  }
  // Waits for the final report (100, or a failure below 0).
  bool WaitForEnd(std::vector<int>* values) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before the first wait, so a final report that came earlier is not
    // missed. The 30 s are real time, as no manual clock is involved. On a timeout the values so
    // far are still handed out and the result is false.
    const bool ended = m_cond.wait_for(lock, std::chrono::seconds(30), [&] {
      return !m_values.empty() && (m_values.back() == 100 || m_values.back() < 0);
    });
    *values = m_values;
    return ended;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cond;
  std::vector<int> m_values;
};

// Converts source into target with a kind-0 instance; the progress reports.
std::vector<int> Convert(const std::string& source, const std::string& target) {
  // The checks here are EXPECT and not ASSERT, so a failed or timed-out conversion still reaches
  // the stop and the destroy. Both must come before the return, since the callback writes into the
  // local progress object.
  void* h = QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE);
  Progress progress;
  std::vector<int> values;
  EXPECT_EQ(QVPlayConvertFileStart(h, source.c_str(), target.c_str(), &progress, &Progress::Callback), 0);
  EXPECT_TRUE(progress.WaitForEnd(&values)) << source << " -> " << target;
  EXPECT_EQ(QVPlayConvertFileStop(h), 0);
  QVPlayDestroyPlayInstance(h);
  return values;
}

}  // namespace

TEST(LocalFilePlay, ListPlaysTheFilesThatOpenInTurnWithTheSourcePictures) {
  const auto frames = CifFixture();
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  ASSERT_EQ(reference.size(), frames.size());
  qvplaytest::TempDir dir;
  // Three containers, and an entry between them that does not open.
  const auto a = qvplaytest::slice(frames, 0, 50), b = qvplaytest::slice(frames, 50, 75),
             c = qvplaytest::slice(frames, 75, 100);
  // The cuts at 50 and 75 fall on key frames, so each file can be decoded without the one before
  // it. A cut elsewhere would start a file with pictures that lack their reference.
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("a.rf"), a));
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("b.avi"), b));
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("c.mp4"), c));
  std::vector<QVPlayFileListItem> items = {Item(dir.file("a.rf"), a), Item(dir.file("missing.rf"), {}),
                                           Item(dir.file("b.avi"), b), Item(dir.file("c.mp4"), c)};
  QVPlayNewOpenPlayFileListExParam param{};
  param.items = items.data();
  param.count = static_cast<uint32_t>(items.size());

  // Declared before the harness and therefore destroyed after it, so the player does not outlive
  // the clock it runs on.
  QVManualClock clock;
  StreamHarness h(QVPLAY_KIND_LOCAL_FILE);
  ASSERT_EQ(QVPlayNewOpenPlayFileListEx(h.handle(), &param), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(PlayToEnd(h));
  std::vector<std::string> shown;
  for (const auto& p : h.distinctPictures()) shown.push_back(p.md5);
  // Comparing the whole sequence proves order and completeness across the file changes: 50 + 25 +
  // 25 pictures must equal the 100 of the source, with nothing lost at the missing entry.
  EXPECT_EQ(shown, reference);
  // One report for the whole list: the change from one file to the next must not count as an end
  // of the stream.
  EXPECT_EQ(h.codeCount(QVPLAY_MSG_STREAM_END), 1u);
  EXPECT_EQ(h.codeCount(QVPLAY_MSG_QUEUE_LOW), 0u);  // local files refill themselves

  // An empty list and a list of which nothing opens.
  param.count = 0;
  EXPECT_EQ(QVPlayNewOpenPlayFileListEx(h.handle(), &param), -1);
  param.items = &items[1];
  param.count = 1;
  EXPECT_NE(QVPlayNewOpenPlayFileListEx(h.handle(), &param), 0);
}

TEST(LocalFilePlay, SeeksInAListOpenTheFileOfTheTimeAndStartAtItsKeyFrame) {
  const auto frames = CifFixture();
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  qvplaytest::TempDir dir;
  const auto a = qvplaytest::slice(frames, 0, 25), b = qvplaytest::slice(frames, 25, 75),
             c = qvplaytest::slice(frames, 75, 100);
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("a.rf"), a));
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("b.rf"), b));
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("c.rf"), c));
  std::vector<QVPlayOldFileListItem> items(3);
  const std::vector<MediaFrame>* parts[] = {&a, &b, &c};
  for (size_t i = 0; i < 3; ++i) {
    const QVPlayFileListItem item = Item(dir.file(std::string(1, char('a' + i)) + ".rf"), *parts[i]);
    std::memset(&items[i], 0, sizeof items[i]);
    // The length copied is that of the destination, so the path array of the newer item type must
    // be at least as long as that of the old one.
    std::memcpy(items[i].path, item.path, sizeof items[i].path);
    items[i].beginTime = item.beginTime;
    items[i].endTime = item.endTime;
  }

  QVManualClock clock;
  StreamHarness h(QVPLAY_KIND_LOCAL_FILE);
  ASSERT_EQ(QVPlayOpenPlayFileListEx(h.handle(), items.data(), items.size()), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  h.stepMs(400);
  // The cases run one after another on the same instance, so the seeks go forward, back and
  // forward again across files. Frame 60 lies in the second file, which holds frames 25 to 74 with
  // key frames 25 and 50; merely opening that file at its beginning would show picture 25 and
  // fail.
  const struct {
    uint64_t time;
    size_t picture;  // the key frame the picture shown next comes from
  } cases[] = {
      {frames[60].head.Time + 10000, 50},  // inside the second file: its key frame before the time
      {frames[0].head.Time - 5000000, 0},  // before the first file: its beginning
      {frames[80].head.Time, 75},          // the third file
  };
  for (const auto& c : cases) {
    const size_t before = h.log().Pictures().size();
    const std::string old = LastShown(h);
    ASSERT_EQ(QVPlaySetCurPlayedTimeEX(h.handle(), c.time), 0);
    EXPECT_EQ(FirstNewPicture(h, before, old), reference[c.picture]) << c.picture;
  }
  // After the end of the last file: stopped, no file.
  ASSERT_EQ(QVPlaySetCurPlayedTimeEX(h.handle(), frames[99].head.Time + 1000), 0);
  // The seek past the end itself returns 0; that no file is open any more shows only in the play
  // state, the key frame count of 0 and the refused time range.
  EXPECT_FALSE(h.play()->IsPlaying());
  EXPECT_EQ(QVPlayGetKeyFrameCount(h.handle()), 0);
  uint64_t begin = 0, end = 0;
  EXPECT_EQ(QVPlayGetPlayFileTimeRange(h.handle(), &begin, &end), -1);
}

TEST(LocalFilePlay, SeeksKeepSpeedAndSoundAndReachTheKeyFrameAsked) {
  const auto frames = CifFixture();
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  qvplaytest::TempDir dir;
  for (const std::string ext : {"rf", "mp4", "avi"}) {
    const std::string path = dir.file("a." + ext);
    ASSERT_TRUE(qvplaytest::writeRecordFile(path, frames));
    QVManualClock clock;
    StreamHarness h(QVPLAY_KIND_LOCAL_FILE);
    ASSERT_EQ(QVPlayOpenPlayFile(h.handle(), path.c_str()), 0);
    // The 100 frames have key frames at 0, 25, 50 and 75, hence 4.
    EXPECT_EQ(QVPlayGetKeyFrameCount(h.handle()), ext == "avi" ? 0 : 4) << ext;  // AVI keeps no count
    uint64_t begin = 0, end = 0;
    ASSERT_EQ(QVPlayGetPlayFileTimeRange(h.handle(), &begin, &end), 0);
    EXPECT_EQ(begin, frames.front().head.Time);
    // The private index holds key frames only: its range ends at the last.
    EXPECT_EQ(end, frames[ext == "rf" ? 75 : 99].head.Time) << ext;
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    ASSERT_EQ(QVPlaySetPlayMode(h.handle(), QVPLAY_MODE_SLOW2, 0), 0);
    ASSERT_EQ(QVPlayOpenSound(h.handle()), 0);
    ASSERT_EQ(QVPlaySetPlayVolume_s(h.handle(), 70), 0);
    ASSERT_EQ(QVPlaySetMute_s(h.handle(), true), 0);
    h.stepMs(300);

    // Both read before the seek: its picture may be shown before the call returns.
    size_t before = h.log().Pictures().size();
    const std::string shownBeforeSeek = LastShown(h);
    // Frame 55 lies between the key frames 50 and 75, so the picture shown next tells in which
    // direction the container looks for its key frame.
    ASSERT_EQ(QVPlaySetCurPlayedTime(h.handle(), frames[55].head.Time), 0);
    EXPECT_EQ(QVPlayGetPlayMode(h.handle()), QVPLAY_MODE_SLOW2) << ext;
    EXPECT_TRUE(h.play()->SoundOpen()) << ext;
    EXPECT_EQ(QVPlayGetPlayVolume_s(h.handle()), 70) << ext;
    EXPECT_TRUE(QVPlayGetMute_s(h.handle())) << ext;
    // Private and AVI files seek to the key frame before the time, MP4 to
    // the one at or after it.
    EXPECT_EQ(FirstNewPicture(h, before, shownBeforeSeek), reference[ext == "mp4" ? 75 : 50]) << ext;

    before = h.log().Pictures().size();
    const std::string old = LastShown(h);
    // The index counts from 0, so 1 means frame 25. For AVI the call must also return 0 and keep
    // the speed, but its picture is left unchecked as that container reports no key frames.
    ASSERT_EQ(QVPlaySeekByKeyFrameIndex(h.handle(), 1), 0);
    if (ext != "avi") {
      EXPECT_EQ(FirstNewPicture(h, before, old), reference[25]) << ext;
    }
    EXPECT_EQ(QVPlayGetPlayMode(h.handle()), QVPLAY_MODE_SLOW2) << ext;
  }
}

TEST(LocalFilePlay, FileInformationPicturesAndPositionImages) {
  const auto frames = CifFixture();
  qvplaytest::TempDir dir;
  backupspecialinfo_t info{};
  info.Channel = 77;  // replaced by the channel of the first I frame
  // Values from 1 upwards make each byte differ from its neighbour and from the zeros expected of
  // files without this block, so a shifted or unread field is noticed.
  for (size_t i = 0; i < sizeof info.CreatorData; ++i) info.CreatorData[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("with.rf"), frames, &info));
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("without.rf"), frames));
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("clip.mp4"), frames));

  for (const char* name : {"with.rf", "without.rf", "clip.mp4"}) {
    QVPlayGetFileInfoParam param;
    // The fill makes fields the call leaves untouched visible: for the two files without the extra
    // block, channel and creator must really be set to 0. The path has to be written after it.
    std::memset(&param, 0xEE, sizeof param);
    std::snprintf(param.path, sizeof param.path, "%s", dir.file(name).c_str());
    ASSERT_EQ(QVPlayGetFileInfo(&param), 0) << name;
    EXPECT_EQ(param.startTime, frames.front().head.Time) << name;
    EXPECT_EQ(param.endTime, frames[std::string(name) == "clip.mp4" ? 99 : 75].head.Time) << name;
    const bool back = std::string(name) == "with.rf";
    // Only the low seven bits of ChannelFlags are the channel number; a flags value of 0x81 would
    // give channel 1.
    EXPECT_EQ(param.channel, back ? uint32_t(frames.front().head.ChannelFlags & 0x7F) : 0u) << name;
    for (size_t i = 0; i < sizeof param.creator; ++i)
      ASSERT_EQ(param.creator[i], back ? uint8_t(i + 1) : 0) << name << " byte " << i;
  }
  QVPlayGetFileInfoParam missing{};
  std::snprintf(missing.path, sizeof missing.path, "%s", dir.file("missing.rf").c_str());
  EXPECT_NE(QVPlayGetFileInfo(&missing), 0);
  EXPECT_EQ(QVPlayGetFileInfo(nullptr), -1);

  // The first key frame of a file as a picture file (the format by its name).
  QVPlayInitPlayLib(4, 0, nullptr);
  void* h = QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE);
  const std::string picture = dir.file("first.png"), clip = dir.file("clip.mp4"), missingFile = dir.file("x.rf");
  QVFILE_INFOEx pic{clip.c_str(), picture.c_str()};
  ASSERT_EQ(QVPlayCreatePicbylocalFile(h, &pic), 0);
  // 33 bytes are the PNG signature (8) and the complete IHDR chunk (25). The vector is cut to what
  // was read, so a missing or short file fails the size check before bytes 16 to 23 are indexed.
  const std::vector<uint8_t> png = [&] {
    FILE* f = std::fopen(picture.c_str(), "rb");
    std::vector<uint8_t> bytes(33);
    const size_t n = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    if (f) std::fclose(f);
    bytes.resize(n);
    return bytes;
  }();
  ASSERT_EQ(png.size(), 33u);
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
  // PNG stores width and height with the high byte first: 0, 0, 1, 96 is 256 + 96 = 352.
  EXPECT_EQ((png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]), 352);
  EXPECT_EQ((png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]), 288);
  QVFILE_INFOEx none{missingFile.c_str(), picture.c_str()};
  EXPECT_EQ(QVPlayCreatePicbylocalFile(h, &none), -1);

  // A picture at a position into a buffer the caller hands out.
  struct Target {
    std::vector<uint8_t> argb;
    QVPlayImageBuffer buffer;
    int width = 0, height = 0, readyValue = 0;
    void* readyToken = nullptr;
  } target;
  IMAGE_INFO image{};
  // Called with the picture size before the pixels are written. The zeroed vector has four bytes
  // per pixel and must not be resized afterwards, since the buffer handed out points into it. Its
  // address serves as the token that ready has to bring back.
  image.requestBuffer = [](int w, int hgt, void* user) -> QVPlayImageBuffer* {
    auto* t = static_cast<Target*>(user);
    t->width = w;
    t->height = hgt;
    t->argb.assign(size_t(w) * hgt * 4, 0);
    t->buffer = {t->argb.data(), &t->argb};
    return &t->buffer;
  };
  image.ready = [](void* token, int value, int, void* user) {
    auto* t = static_cast<Target*>(user);
    t->readyToken = token;
    t->readyValue = value;
  };
  image.value = 42;
  image.readyUser = &target;
  image.requestUser = &target;
  ASSERT_EQ(QVPlayOpenPlayFile(h, dir.file("without.rf").c_str()), 0);
  ASSERT_EQ(QVPlayGetPosImage(h, frames[30].head.Time, &image), 0);
  EXPECT_EQ(target.width, 352);
  EXPECT_EQ(target.readyValue, 42);
  EXPECT_EQ(target.readyToken, &target.argb);
  // The buffer started as zeros, so a single other byte shows that something was written into it.
  EXPECT_TRUE(std::any_of(target.argb.begin(), target.argb.end(), [](uint8_t b) { return b != 0; }));
  image.ready = nullptr;
  EXPECT_EQ(QVPlayGetPosImage(h, frames[30].head.Time, &image), -1);
  QVPlayDestroyPlayInstance(h);
}

TEST(LocalFilePlay, ThumbnailRequestsInOneGroupOfPicturesGiveOnePicture) {
  const auto frames = CifFixture();
  qvplaytest::TempDir dir;
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("a.rf"), frames));
  struct Shots {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<uint64_t> times;
    std::vector<bool> png;
  } shots;
  QVPlayInitPlayLib(4, 0, nullptr);
  void* h = QVPlayCreatePlayInstance(QVPLAY_KIND_FILE_THUMBNAIL);
  ASSERT_EQ(QVPlaySetCapturePictureCallback(
                h, 0,
                [](unsigned char* data, int length, uint64_t time, void* user) {
                  auto* s = static_cast<Shots*>(user);
                  std::lock_guard<std::mutex> lock(s->mutex);
                  s->times.push_back(time);
                  s->png.push_back(length > 8 && std::memcmp(data, "\x89PNG", 4) == 0);
                  s->cond.notify_all();
                },
                &shots),
            0);
  ASSERT_EQ(QVPlayOpenPlayFile(h, dir.file("a.rf").c_str()), 0);
  ASSERT_EQ(QVPlayStartPlay(h), 0);
  const uint64_t t0 = frames[0].head.Time;
  // With key frames one second apart, the requests at 0.2 s and 0.5 s fall into the first group,
  // 1.3 s into the second and 3.1 s into the fourth. Four requests thus give three pictures, each
  // reported with the time requested and not that of its key frame.
  for (uint64_t t : {t0 + 200000, t0 + 500000, t0 + 1300000, t0 + 3100000}) QVPlaySetCurPlayedTime(h, t);
  {
    // The block ends the lock before the stop below; a callback still to come needs the same
    // mutex.
    std::unique_lock<std::mutex> lock(shots.mutex);
    ASSERT_TRUE(shots.cond.wait_for(lock, std::chrono::seconds(20), [&] { return shots.times.size() >= 3; }));
  }
  // The last request is served before the instance stops.
  ASSERT_EQ(QVPlayStopPlay(h), 0);
  QVPlayDestroyPlayInstance(h);
  // Read without the lock, as the instance is gone by now. Comparing the full list also catches a
  // fourth picture that arrived after the wait had ended.
  EXPECT_EQ(shots.times, (std::vector<uint64_t>{t0 + 200000, t0 + 1300000, t0 + 3100000}));
  for (bool png : shots.png) EXPECT_TRUE(png);
}

TEST(LocalFilePlay, ConversionKeepsEveryPacketThroughEachContainer) {
  const auto video = CifFixture();
  const auto audio = qvplaytest::loadFixture("g711a");
  std::vector<MediaFrame> frames;
  // The merge needs both inputs sorted by time; at equal times the video frame comes first.
  std::merge(video.begin(), video.end(), audio.begin(), audio.end(), std::back_inserter(frames),
             [](const MediaFrame& x, const MediaFrame& y) { return x.head.Time < y.head.Time; });
  qvplaytest::TempDir dir;
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("source.rf"), frames));

  // Each conversion reads the result of the one before, so a packet lost at one stage is still
  // missing at the end of the chain.
  const std::vector<int> toAvi = Convert(dir.file("source.rf"), dir.file("copy.avi"));
  const std::vector<int> toMp4 = Convert(dir.file("copy.avi"), dir.file("copy.mp4"));
  const std::vector<int> toPrivate = Convert(dir.file("copy.mp4"), dir.file("again"));
  for (const auto* values : {&toAvi, &toMp4, &toPrivate}) {
    ASSERT_FALSE(values->empty());
    EXPECT_EQ(values->back(), 100);
    // Leaves out the final 100. The reports before it must be rising tens: 10, 30, 100 passes, 10,
    // 10, 100 does not.
    for (size_t i = 0; i + 1 < values->size(); ++i) {
      EXPECT_EQ((*values)[i] % 10, 0);
      EXPECT_GT((*values)[i], 0);
      EXPECT_LT((*values)[i], 100);
      if (i > 0) {
        EXPECT_GT((*values)[i], (*values)[i - 1]);
      }
    }
  }
  // What ffmpeg copies out of each container: the source's pictures and
  // sound, byte for byte.
  std::vector<std::vector<uint8_t>> sourceVideo;
  std::vector<uint8_t> sourceAudio;
  // Pictures are compared one by one, sound as a single run of bytes, so a container may cut the
  // sound into other packet sizes.
  for (const auto& f : video) sourceVideo.push_back(f.payload);
  for (const auto& f : audio) sourceAudio.insert(sourceAudio.end(), f.payload.begin(), f.payload.end());
  for (const char* name : {"copy.avi", "copy.mp4"}) {
    const qvplaytest::CopiedStreams copied = qvplaytest::ffmpegCopiedStreams(dir.file(name), dir.file("raw"));
    EXPECT_EQ(copied.video, sourceVideo) << name;
    EXPECT_EQ(copied.audio, sourceAudio) << name;
  }
  EXPECT_EQ(qvplaytest::ffprobeVideoFrames(dir.file("copy.mp4")), video.size());
  // A target without extension is a private file, frame for frame the source.
  EXPECT_EQ(qvplaytest::readRecordFile(dir.file("again")), qvplaytest::readRecordFile(dir.file("source.rf")));
}

TEST(LocalFilePlay, ConversionReportsAFailedWriteAndNoPercentageBelowTheStart) {
  auto frames = qvplaytest::slice(CifFixture(), 0, 50);
  // Sound stamped before the first key frame: it counts as 0 %, never as a
  // wrapped-around percentage.
  auto audio = qvplaytest::loadFixture("g711a");
  ASSERT_GT(audio.size(), 2u);
  audio[0].head.Time = frames[0].head.Time - 300000;
  // Inserted at the second place, so the file still begins with the key frame although the sound
  // carries a time 300 ms earlier.
  frames.insert(frames.begin() + 1, audio[0]);
  qvplaytest::TempDir dir;
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("source.rf"), frames));
  const std::vector<int> values = Convert(dir.file("source.rf"), dir.file("copy.mp4"));
  for (int v : values) EXPECT_TRUE(v >= 10 && v <= 100 && v % 10 == 0) << v;

  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // Opening /dev/full works but writing to it fails for lack of space. The link gives it a name
  // ending in mp4, so the same target format is chosen as before.
  ASSERT_EQ(symlink("/dev/full", dir.file("full.mp4").c_str()), 0);
  const std::vector<int> failed = Convert(dir.file("source.rf"), dir.file("full.mp4"));
  ASSERT_FALSE(failed.empty());
  EXPECT_EQ(failed.back(), -1);
  EXPECT_EQ(std::count(failed.begin(), failed.end(), 100), 0);
}

TEST(LocalFilePlay, ALongFileIsReadInBurstsAndPlaysToTheEnd) {
  // Nine rounds of the fixture, numbers and times running on: more frames
  // than the queue takes.
  const auto base = CifFixture();
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  std::vector<MediaFrame> frames;
  for (uint32_t round = 0; round < 9; ++round)
    for (MediaFrame f : base) {
      // Round 1 is moved by 100 * 40000 us = 4 s and its frame numbers by 100, so the time stamps
      // continue without a gap or a step back where the rounds meet. Nine rounds make 900 frames.
      f.head.Time += round * base.size() * kCifFrameUs;
      f.head.PlayTime += round * base.size() * kCifFrameUs;
      f.head.FrameNo += round * static_cast<uint32_t>(base.size());
      frames.push_back(f);
    }
  qvplaytest::TempDir dir;
  ASSERT_TRUE(qvplaytest::writeRecordFile(dir.file("long.rf"), frames));
  QVManualClock clock;
  StreamHarness h(QVPLAY_KIND_LOCAL_FILE);
  ASSERT_EQ(QVPlayOpenPlayFile(h.handle(), dir.file("long.rf").c_str()), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  size_t mostQueued = 0;
  // 900 pictures need 36 s of clock time; the limit of 1200 steps allows 48 s, so a stalled player
  // ends the loop and fails the check below.
  for (size_t step = 0; step < 1200 && h.codeCount(QVPLAY_MSG_STREAM_END) == 0; ++step) {
    QvClockAdvanceMs(kCifFrameUs / 1000);
    h.waitQuiescent();
    mostQueued = std::max(mostQueued, h.play()->QueuedFrames());
  }
  ASSERT_EQ(h.codeCount(QVPLAY_MSG_STREAM_END), 1u);
  h.stepMs(200);
  const auto shown = h.distinctPictures();
  ASSERT_EQ(shown.size(), frames.size());
  // Each round repeats the fixture from its key frame, so picture 100 must match reference 0
  // again.
  for (size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i].md5, reference[i % reference.size()]) << i;
  // The reader stops above 4/5 of the 800-frame queue and goes on below 2/5.
  EXPECT_LE(mostQueued, 800u);
  // 320 is 2/5 of 800. A reader that never filled the queue beyond its lower mark would pass the
  // upper bound but fail here.
  EXPECT_GT(mostQueued, 320u);
}
