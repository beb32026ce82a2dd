// A live channel of the simulator whose GOPs hold "V" frames, through the
// network SDK into a stream play instance: every picture plays with the
// counter it was drawn with; a recording into each container holds exactly
// the frames received while it ran (ffprobe counts them); and files switched
// at key frames each begin with one (a "V" frame behind its reference) and
// together hold every frame once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/net/QVNet.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uintptr_t kLoginSuccess = 101;
constexpr uint32_t kGop = 25;
constexpr uint32_t kVInterval = 5;

const QVFrameHead& HeadOf(const Bytes& frame) { return *reinterpret_cast<const QVFrameHead*>(frame.data()); }
bool IsVideo(const Bytes& frame) { return HeadOf(frame).FrameType != kQVFrameA; }

std::string DeviceConfig() {
  return "[device]\nchannels = 1\n[main]\nwidth = 352\nheight = 288\nfps = 25\ngop = 25\n"
         "[channel 0]\nmain.v_interval = 5\n[media]\naudio = g711a\n"
         "[user admin]\npassword = secret1\nadmin = 1\n";
}

// The device side, the connection, one live stream of channel 0 and the play
// instance it feeds. Every frame received is fed under one lock, so that a
// test can start and stop recording exactly between two frames. A hold stops
// feeding right after a chosen frame (later frames wait, in order, until the
// release), so the test decides at which frame of a GOP it acts, however late
// it runs, and can let the player take every frame fed before it acts.
class LiveChannel {
 public:
  bool Start(std::string& error) {
    devsim::DevSimConfig config;
    if (!devsim::ParseConfigText(DeviceConfig(), config, error)) return false;
    devsim::DevSimOptions options;
    options.listen = {"127.0.0.37", 0};
    options.lifetimeMs = 110000;
    m_sim = std::make_unique<devsim::DevSimServer>(config, options);
    if (!m_sim->Start(error)) return false;
    QVNetInit();
    QVPlayInitPlayLib(4, 0, nullptr);
    m_play = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    PictureCallbackParam pictures{&LiveChannel::OnPicture, this, nullptr, 0};
    QVPlayRegisterPictureCallback(m_play, &pictures);
    QVPlaySetCallbackMessageEx(m_play, &LiveChannel::OnMessage, this);
    QVPlayStartPlay(m_play);

    QVNetConnectionParam param{};
    const std::string port = std::to_string(m_sim->Endpoint().port);
    param.address = m_sim->Endpoint().host.c_str();
    param.port = m_sim->Endpoint().port;
    param.userName = "admin";
    param.password = "secret1";
    param.user = this;
    param.statusCallback = &LiveChannel::OnStatus;
    m_conn = QVNetConnectionStartEx(&param);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_conn || !m_cond.wait_for(lock, std::chrono::seconds(20), [&] { return m_login != 0; }) ||
        m_login != kLoginSuccess) {
      error = "no login";
      return false;
    }
    lock.unlock();
    QVNetPreviewParam preview{};
    preview.channel = 0;
    preview.streamType = 0;
    preview.dataCallback = &LiveChannel::OnFrame;
    preview.user = this;
    m_preview = QVNetStartPreview(m_conn, &preview);
    if (!m_preview) error = "no live stream";
    return m_preview != nullptr;
  }

  ~LiveChannel() {
    if (m_preview) QVNetStopPreview(m_conn, &m_preview);
    if (m_conn) QVNetConnectionStop(&m_conn);
    if (m_play) {
      QVPlayStopPlay(m_play);
      QVPlayDestroyPlayInstance(m_play);
    }
  }

  void* Play() const { return m_play; }
  // Runs fn between two frames (no frame is fed meanwhile); the count of
  // frames fed so far.
  template <class Fn>
  size_t Between(Fn fn) {
    std::lock_guard<std::mutex> lock(m_feedMutex);
    fn();
    return m_received.size();
  }
  bool WaitForFrames(size_t count, int seconds = 20) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_receivedCount >= count; });
  }
  bool WaitForDistinctPictures(size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::seconds(20), [&] { return m_distinctShown >= count; });
  }
  // Arms a hold: feeding stops right after the next video frame fed at
  // `place` of its GOP (frames held back now count when Release feeds them).
  void HoldAfterPlace(uint32_t place) {
    std::lock_guard<std::mutex> feed(m_feedMutex);
    m_holdPlace = place;
    m_holdArmed = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heldTime = 0;
  }
  // Waits until feeding stopped at the place asked for; then the last frame
  // fed is that video frame.
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::seconds(20), [&] { return m_heldTime != 0; });
  }
  // Waits until feeding stopped and the player showed the picture of the
  // last frame fed: it has taken every frame fed, none waits in its queue.
  bool WaitHeldAndShown() {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::seconds(20),
                           [&] { return m_heldTime != 0 && m_shownTime >= m_heldTime; });
  }
  // Feeds the frames held back, in order, and goes on feeding (up to the
  // next hold, if one is armed).
  void Release() {
    std::lock_guard<std::mutex> feed(m_feedMutex);
    m_holding = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_heldTime = 0;
    }
    while (!m_holding && !m_pending.empty()) {
      Bytes frame = std::move(m_pending.front());
      m_pending.pop_front();
      FeedWithoutLock(std::move(frame));
    }
  }
  std::vector<Bytes> Received(size_t from, size_t to) {
    std::lock_guard<std::mutex> lock(m_feedMutex);
    return std::vector<Bytes>(m_received.begin() + static_cast<ptrdiff_t>(from),
                              m_received.begin() + static_cast<ptrdiff_t>(std::min(to, m_received.size())));
  }
  std::vector<std::pair<devsim::PictureReading, uint64_t>> Pictures() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictures;
  }
  size_t Codes(unsigned code) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count(m_codes.begin(), m_codes.end(), code));
  }

 private:
  static void OnStatus(uintptr_t code, void* user) {
    auto* self = static_cast<LiveChannel*>(user);
    if (code == kLoginSuccess || (code >= 102 && code <= 112)) {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      self->m_login = code;
      self->m_cond.notify_all();
    }
  }
  static void OnFrame(const void* frame, uint32_t length, void* user) {
    auto* self = static_cast<LiveChannel*>(user);
    const auto* bytes = static_cast<const uint8_t*>(frame);
    std::lock_guard<std::mutex> feed(self->m_feedMutex);
    if (self->m_holding) {
      self->m_pending.emplace_back(bytes, bytes + length);
      return;
    }
    self->FeedWithoutLock(Bytes(bytes, bytes + length));
  }
  // With the feed mutex held: hands one frame to the player, then stops
  // feeding when it is the video frame a hold waits for.
  void FeedWithoutLock(Bytes frame) {
    m_received.push_back(std::move(frame));
    const Bytes& fed = m_received.back();
    QVPlayInputNetFrame(m_play, fed.data(), static_cast<int>(fed.size()));
    const bool holdHere = m_holdArmed && IsVideo(fed) && (HeadOf(fed).FrameNo - 1) % kGop == m_holdPlace;
    if (holdHere) {
      m_holdArmed = false;
      m_holding = true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_receivedCount;
    if (holdHere) m_heldTime = HeadOf(fed).Time;
    m_cond.notify_all();
  }
  static void OnMessage(unsigned code, void* user) {
    auto* self = static_cast<LiveChannel*>(user);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_codes.push_back(code);
  }
  // A shown picture as a BMP (rows top-down, B, G, R): read back its digits.
  static void OnPicture(const QVPlayPictureInfo* info, void* user) {
    auto* self = static_cast<LiveChannel*>(user);
    if (!info->data || info->size < 54) return;
    const int width = static_cast<int>(LeU32(info->data + 18));
    const int height = -static_cast<int32_t>(LeU32(info->data + 22));
    if (width != 352 || height != 288) return;  // a still or black picture
    devsim::I420Picture pic;
    pic.Allocate(width, height);
    const uint8_t* rows = info->data + 54;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* bgr = rows + (size_t(y) * width + x) * 3;
        const devsim::YuvColour c = devsim::RgbToYuv({bgr[2], bgr[1], bgr[0]});
        pic.y[size_t(y) * width + x] = c.y;
        if (x % 2 == 0 && y % 2 == 0) {
          pic.u[size_t(y / 2) * (width / 2) + x / 2] = c.u;
          pic.v[size_t(y / 2) * (width / 2) + x / 2] = c.v;
        }
      }
    devsim::PicturePlanes planes{pic.y.data(), pic.u.data(), pic.v.data(), width, width / 2, width / 2, width, height};
    const devsim::PictureReading reading = devsim::ReadChannelPicture(planes);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_pictures.push_back({reading, info->time});
    if (info->time > self->m_shownTime) ++self->m_distinctShown;
    self->m_shownTime = std::max(self->m_shownTime, info->time);
    self->m_cond.notify_all();
  }

  std::unique_ptr<devsim::DevSimServer> m_sim;
  QVNetConnHandle m_conn = nullptr;
  QVNetPreviewHandle m_preview = nullptr;
  void* m_play = nullptr;
  std::mutex m_feedMutex;  // feeding a frame; the test's recording calls; the hold
  std::vector<Bytes> m_received;  // every frame fed to the player, in order
  std::deque<Bytes> m_pending;    // received while holding, not fed yet
  bool m_holding = false;
  bool m_holdArmed = false;
  uint32_t m_holdPlace = 0;
  std::mutex m_mutex;
  std::condition_variable m_cond;
  uintptr_t m_login = 0;
  size_t m_receivedCount = 0;
  uint64_t m_heldTime = 0;   // Time of the frame feeding stopped after; 0 while not stopped
  uint64_t m_shownTime = 0;  // Time of the newest picture shown
  size_t m_distinctShown = 0;
  std::vector<unsigned> m_codes;
  std::vector<std::pair<devsim::PictureReading, uint64_t>> m_pictures;
};

std::vector<Bytes> ReadRecording(const std::string& path) {
  std::vector<Bytes> frames;
  auto file = CreateRecordFileForName(path.c_str());
  if (!file || file->Open(path.c_str(), true) != 0) return frames;
  std::vector<uint8_t> buffer;
  uint32_t size = 0;
  while (file->ReadNextFrame(buffer, &size) == 0) {
    Bytes frame(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(40 + HeadOf(buffer).FrameSize));
    QVFrameHead head = HeadOf(frame);
    QVClearDecodeOnly(head);  // the reference in front of a "V" frame is read back marked
    std::memcpy(frame.data(), &head, sizeof head);
    frames.push_back(frame);
  }
  return frames;
}

std::vector<Bytes> Video(const std::vector<Bytes>& frames) {
  std::vector<Bytes> out;
  for (const Bytes& f : frames)
    if (IsVideo(f)) out.push_back(f);
  return out;
}

uint64_t ProbedVideoFrames(const std::string& path) {
  std::string out;
  if (qvtest::runProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_frames", "-of", "csv=p=0", path},
                         &out) != 0 || out.empty())
    return 0;
  return std::stoull(out);
}

// What a file begun while `fed` arrived holds: from the first frame that can
// begin a file (an "I" frame, or a "V" frame behind its reference, taken
// from `before`) to the end.
std::vector<Bytes> ExpectedFile(const std::vector<Bytes>& before, const std::vector<Bytes>& fed) {
  for (size_t i = 0; i < fed.size(); ++i) {
    if (!IsVideo(fed[i])) continue;
    const QVFrameHead& h = HeadOf(fed[i]);
    if (h.FrameType == kQVFrameP) continue;
    std::vector<Bytes> out;
    if (h.FrameType == kQVFrameV) {
      uint32_t reference = 0;
      QVReferencedFrameNo(h, &reference);
      for (const Bytes& b : before)
        if (IsVideo(b) && HeadOf(b).FrameNo == reference) out.push_back(b);
      if (out.empty()) continue;
    }
    out.insert(out.end(), fed.begin() + static_cast<ptrdiff_t>(i), fed.end());
    return out;
  }
  return {};
}

class LiveRecordE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_live.Start(error)) << error;
    ASSERT_TRUE(m_live.WaitForFrames(20));
  }
  LiveChannel m_live;
  qvtest::TempDir m_dir;
};

}  // namespace

TEST_F(LiveRecordE2E, EveryPictureOfTheStreamPlaysWithItsCounter) {
  ASSERT_TRUE(m_live.WaitForDistinctPictures(60));
  // The current picture is shown again while the next is not there yet:
  // each picture once.
  std::vector<std::pair<devsim::PictureReading, uint64_t>> pictures;
  for (const auto& p : m_live.Pictures())
    if (pictures.empty() || pictures.back().second != p.second) pictures.push_back(p);
  ASSERT_GE(pictures.size(), 50u);
  // Consecutive pictures show consecutive counters (the loop is one GOP),
  // across every "V" frame.
  size_t checked = 0;
  for (size_t i = 1; i < pictures.size(); ++i) {
    ASSERT_TRUE(pictures[i].first.ok) << i;
    EXPECT_EQ(pictures[i].first.channel, 0);
    EXPECT_EQ(pictures[i].first.counter, (pictures[i - 1].first.counter + 1) % int(kGop)) << i;
    EXPECT_EQ(pictures[i].second - pictures[i - 1].second, 40000u) << i;
    ++checked;
  }
  EXPECT_GE(checked, 49u);
  EXPECT_EQ(m_live.Codes(QVPLAY_MSG_LACK_RESOURCE), 0u);
}

TEST_F(LiveRecordE2E, RecordingInEachContainerHoldsTheFramesReceivedMeanwhile) {
  for (const std::string ext : {"rf", "avi", "mp4"}) {
    SCOPED_TRACE(ext);
    const std::string path = m_dir.file("live." + ext);
    // Begun just before a "V" frame, with nothing left in the player's queue
    // (frames queued at the start belong to the recording): the V frame's
    // reference goes in first.
    m_live.HoldAfterPlace(kVInterval - 1);
    ASSERT_TRUE(m_live.WaitHeldAndShown());
    QVFILE_INFO info{path.c_str(), nullptr, 0, 0};
    int started = -1;
    const size_t begin = m_live.Between([&] { started = QVPlayStartlocalrecordFile(m_live.Play(), &info); });
    ASSERT_EQ(started, 0);
    m_live.Release();
    ASSERT_TRUE(m_live.WaitForFrames(begin + 100));
    uint64_t first = 0, last = 0;
    const size_t end = m_live.Between([&] { QVPlayStoplocalrecord(m_live.Play(), &first, &last); });

    const std::vector<Bytes> expected = ExpectedFile(m_live.Received(0, begin), m_live.Received(begin, end));
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(HeadOf(expected[0]).FrameType, kQVFrameI);
    EXPECT_EQ(HeadOf(expected[1]).FrameType, kQVFrameV);  // begun on a V frame behind its I frame
    EXPECT_EQ(HeadOf(expected[0]).FrameNo + kVInterval, HeadOf(expected[1]).FrameNo);
    const std::vector<Bytes> back = ReadRecording(path);
    // AVI gives its sound back in packs: its pictures are compared.
    if (ext == "avi") {
      EXPECT_EQ(Video(back), Video(expected));
    } else {
      EXPECT_EQ(back, expected);
    }
    if (ext != "rf") {
      EXPECT_EQ(ProbedVideoFrames(path), Video(expected).size());
    }
  }
}

TEST_F(LiveRecordE2E, FilesSwitchedAtKeyFramesEachBeginWithOneAndHoldEveryFrameOnce) {
  // Places in the GOP after which the recording starts and each switch is
  // asked for: a switch takes effect at the next "I" frame or "V" frame (one
  // every kVInterval frames), so these meet an I frame (after 22) and V
  // frames (after 2, 12 and 4, the last one right before its V frame).
  constexpr uint32_t kStartPlace = 17;
  const std::vector<uint32_t> kSwitchPlaces = {22, 2, 12, 4};
  constexpr uint32_t kStopPlace = 8;
  for (const std::string ext : {"rf", "mp4"}) {
    SCOPED_TRACE(ext);
    std::vector<std::string> paths = {m_dir.file("part0." + ext)};
    m_live.HoldAfterPlace(kStartPlace);
    ASSERT_TRUE(m_live.WaitHeldAndShown());
    QVFILE_INFO info{paths[0].c_str(), nullptr, 0, 0};
    int started = -1;
    const size_t begin = m_live.Between([&] { started = QVPlayStartlocalrecordFile(m_live.Play(), &info); });
    ASSERT_EQ(started, 0);
    for (uint32_t place : kSwitchPlaces) {
      m_live.HoldAfterPlace(place);
      m_live.Release();
      ASSERT_TRUE(m_live.WaitHeld());
      paths.push_back(m_dir.file("part" + std::to_string(paths.size()) + "." + ext));
      // The switch before has taken effect on the way: none is pending.
      ASSERT_EQ(QVPlaySwitchRecordFile(m_live.Play(), paths.back().c_str(), 0, 0), 0);
    }
    m_live.HoldAfterPlace(kStopPlace);
    m_live.Release();
    ASSERT_TRUE(m_live.WaitHeld());
    uint64_t first = 0, last = 0;
    const size_t end = m_live.Between([&] { QVPlayStoplocalrecord(m_live.Play(), &first, &last); });
    m_live.Release();

    std::vector<Bytes> joined;
    int beginsOnV = 0;
    for (const std::string& path : paths) {
      const std::vector<Bytes> part = Video(ReadRecording(path));
      ASSERT_GE(part.size(), 2u) << path;
      EXPECT_EQ(HeadOf(part[0]).FrameType, kQVFrameI) << path;
      // A file switched on a "V" frame begins with that frame's reference,
      // which the file before holds already.
      size_t from = 0;
      if (HeadOf(part[1]).FrameType == kQVFrameV && !joined.empty()) {
        uint32_t reference = 0;
        ASSERT_TRUE(QVReferencedFrameNo(HeadOf(part[1]), &reference));
        EXPECT_EQ(HeadOf(part[0]).FrameNo, reference) << path;
        from = 1;
        ++beginsOnV;
      }
      joined.insert(joined.end(), part.begin() + static_cast<ptrdiff_t>(from), part.end());
    }
    const std::vector<Bytes> expected = Video(ExpectedFile(m_live.Received(0, begin), m_live.Received(begin, end)));
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(HeadOf(expected[1]).FrameType, kQVFrameV);  // the first file begins on the V frame after the start
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(beginsOnV, 3);
    if (ext == "mp4") {
      for (const std::string& path : paths) EXPECT_EQ(ProbedVideoFrames(path), Video(ReadRecording(path)).size());
    }
  }
}
