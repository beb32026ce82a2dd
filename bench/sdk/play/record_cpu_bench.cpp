// CPU that recording costs per live stream: a live stream play instance
// (no window, so frames are recorded as they arrive) records a stream into
// each container; the process's CPU time (user and system, the writes to the
// kernel included) per second of stream is printed as the share of one core
// per stream. Reference in the same run: the same frames handed to a live
// instance that does not record (queued and trimmed, never decoded).
// Streams: H.264 CIF at 25 fps with G.711 sound, and H.264 1080p at 25 fps.
// Usage: record_cpu_bench [seconds of stream per measurement, default 120]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/FixtureGenerator.h"
#include "fixtures/MediaFixtures.h"
#include "fixtures/TempDir.h"
#include "sdk/play/QVPlay.h"

namespace {

using Bytes = std::vector<uint8_t>;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Source {
  std::string name;
  std::vector<Bytes> loop;  // header + payload, by time
  uint64_t spanUs = 0;
};

Source Load(const std::string& name, const std::string& video, const std::string& audio) {
  Source s{name, {}, 0};
  std::vector<qvtest::MediaFrame> frames = qvtest::loadFrameFile(qvtest::fixturePath(video + ".qvframes"));
  size_t videoFrames = frames.size();
  if (!audio.empty()) {
    std::vector<qvtest::MediaFrame> sound = qvtest::loadFrameFile(qvtest::fixturePath(audio + ".qvframes"));
    frames.insert(frames.end(), sound.begin(), sound.end());
  }
  std::stable_sort(frames.begin(), frames.end(),
                   [](const qvtest::MediaFrame& a, const qvtest::MediaFrame& b) { return a.head.Time < b.head.Time; });
  for (const auto& f : frames) s.loop.push_back(f.bytes());
  s.spanUs = uint64_t(videoFrames) * 40000;
  return s;
}

// Feeds `seconds` of the looped source (times and numbers running on) into
// the instance; the CPU seconds it took.
double Feed(void* play, const Source& s, int seconds) {
  const size_t rounds = std::max<size_t>(1, size_t(seconds) * 1000000 / s.spanUs);
  Bytes frame;
  const double before = CpuSeconds();
  for (size_t r = 0; r < rounds; ++r) {
    for (const Bytes& original : s.loop) {
      frame = original;
      QVFrameHead head;
      std::memcpy(&head, frame.data(), sizeof head);
      head.Time += r * s.spanUs;
      head.PlayTime += r * s.spanUs;
      head.FrameNo += static_cast<uint32_t>(r * s.loop.size());
      std::memcpy(frame.data(), &head, sizeof head);
      QVPlayInputNetFrame(play, frame.data(), static_cast<int>(frame.size()));
    }
  }
  return CpuSeconds() - before;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  std::string dir = qvtest::fixturePath("");
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  if (seconds <= 0 || qvtest::generateFixtures(dir, qvtest::GenerateMode::IfStale) != 0) {
    std::fprintf(stderr, "no media fixtures or bad arguments\n");
    return 1;
  }
  QVPlayInitPlayLib(4, 0, nullptr);
  qvtest::TempDir out;
  const Source sources[] = {Load("h264 CIF + G.711", "h264_cif", "g711a"), Load("h264 1080p", "h264_1080p", "")};
  std::printf("%-18s %-9s %16s %14s\n", "stream", "container", "cpu_%_of_a_core", "ratio_to_feed");
  for (const Source& s : sources) {
    if (s.loop.empty()) return 1;
    void* play = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    const double reference = Feed(play, s, seconds);
    QVPlayDestroyPlayInstance(play);
    std::printf("%-18s %-9s %16.3f %14s\n", s.name.c_str(), "(none)", 100.0 * reference / seconds, "1.00");
    for (const char* ext : {"rf", "avi", "mp4"}) {
      const std::string path = out.file(std::string("bench.") + ext);
      play = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
      const double before = CpuSeconds();
      QVPlayStartlocalrecord(play, path.c_str(), 0, 0);
      Feed(play, s, seconds);
      uint64_t begin = 0, end = 0;
      QVPlayStoplocalrecord(play, &begin, &end);  // completing the file counts too
      const double used = CpuSeconds() - before;
      QVPlayDestroyPlayInstance(play);
      std::remove(path.c_str());
      std::printf("%-18s %-9s %16.3f %14.2f\n", s.name.c_str(), ext, 100.0 * used / seconds,
                  reference > 0 ? used / reference : 0.0);
      std::fflush(stdout);
    }
  }
  return 0;
}
