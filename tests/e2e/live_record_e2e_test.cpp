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
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServer.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/TempDir.h"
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
// instance it feeds. Every frame received is kept, fed under one lock, so
// that a test can start and stop recording exactly between two frames.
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
  // frames received so far.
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
  // Waits until the next video frame to arrive is the first one after a
  // frame at `place` of its GOP.
  bool WaitForPlace(uint32_t place) {
    for (int tries = 0; tries < 200; ++tries) {
      const size_t now = Between([] {});
      if (!WaitForFrames(now + 1)) return false;
      const Bytes last = Received(now, now + 1)[0];
      if (IsVideo(last) && (HeadOf(last).FrameNo - 1) % kGop == place) return true;
    }
    return false;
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
    {
      std::lock_guard<std::mutex> lock(self->m_feedMutex);
      const auto* bytes = static_cast<const uint8_t*>(frame);
      self->m_received.emplace_back(bytes, bytes + length);
      QVPlayInputNetFrame(self->m_play, frame, static_cast<int>(length));
    }
    std::lock_guard<std::mutex> lock(self->m_mutex);
    ++self->m_receivedCount;
    self->m_cond.notify_all();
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
  }

  std::unique_ptr<devsim::DevSimServer> m_sim;
  QVNetConnHandle m_conn = nullptr;
  QVNetPreviewHandle m_preview = nullptr;
  void* m_play = nullptr;
  std::mutex m_feedMutex;  // feeding a frame; the test's recording calls
  std::vector<Bytes> m_received;
  std::mutex m_mutex;
  std::condition_variable m_cond;
  uintptr_t m_login = 0;
  size_t m_receivedCount = 0;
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
  ASSERT_TRUE(m_live.WaitForFrames(150));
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
    // Begun just before a "V" frame: its reference goes in first.
    ASSERT_TRUE(m_live.WaitForPlace(kVInterval - 1));
    QVFILE_INFO info{path.c_str(), nullptr, 0, 0};
    int started = -1;
    const size_t begin = m_live.Between([&] { started = QVPlayStartlocalrecordFile(m_live.Play(), &info); });
    ASSERT_EQ(started, 0);
    ASSERT_TRUE(m_live.WaitForFrames(begin + 100));
    uint64_t first = 0, last = 0;
    const size_t end = m_live.Between([&] { QVPlayStoplocalrecord(m_live.Play(), &first, &last); });

    const std::vector<Bytes> expected = ExpectedFile(m_live.Received(0, begin), m_live.Received(begin, end));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(HeadOf(expected[1]).FrameType, kQVFrameV);  // begun on a V frame behind its I frame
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
  for (const std::string ext : {"rf", "mp4"}) {
    SCOPED_TRACE(ext);
    std::vector<std::string> paths = {m_dir.file("part0." + ext)};
    QVFILE_INFO info{paths[0].c_str(), nullptr, 0, 0};
    int started = -1;
    const size_t begin = m_live.Between([&] { started = QVPlayStartlocalrecordFile(m_live.Play(), &info); });
    ASSERT_EQ(started, 0);
    for (int part = 1; part <= 4; ++part) {
      ASSERT_TRUE(m_live.WaitForFrames(m_live.Between([] {}) + 12));
      paths.push_back(m_dir.file("part" + std::to_string(part) + "." + ext));
      ASSERT_EQ(QVPlaySwitchRecordFile(m_live.Play(), paths.back().c_str(), 0, 0), 0);
    }
    ASSERT_TRUE(m_live.WaitForFrames(m_live.Between([] {}) + 12));
    uint64_t first = 0, last = 0;
    const size_t end = m_live.Between([&] { QVPlayStoplocalrecord(m_live.Play(), &first, &last); });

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
    EXPECT_EQ(joined, Video(ExpectedFile(m_live.Received(0, begin), m_live.Received(begin, end))));
    EXPECT_GT(beginsOnV, 0);  // four switches 12 frames apart meet V frames
    if (ext == "mp4") {
      for (const std::string& path : paths) EXPECT_EQ(ProbedVideoFrames(path), Video(ReadRecording(path)).size());
    }
  }
}
