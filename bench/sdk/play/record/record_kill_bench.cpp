// Kills a live recording (H.264 CIF at 25 fps with G.711 sound, written at
// the live pace) with SIGKILL at random moments, repairs the file and prints
// how much media each container lost: median and maximum over the kills (a
// kill before anything reached the disk loses all that was written).
// Usage: record_kill_bench [kills per container, default 100] [speed, default 1]
// Needs the media fixtures (ctest -R media_fixtures makes them).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "WriterKill.h"
#include "fixtures/TempDir.h"

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 100;
  const double speed = argc > 2 ? std::atof(argv[2]) : 1.0;
  const rectest::LoopedSource source;
  if (!source.Ok() || kills <= 0 || speed <= 0) {
    std::fprintf(stderr, "no media fixtures (run ctest -R media_fixtures) or bad arguments\n");
    return 1;
  }
  qvtest::TempDir dir;
  std::mt19937 random(20260101);
  // About 75 frames (video and sound) per second of media: kills from 0.3 s
  // to 4 s into the recording.
  std::uniform_int_distribution<uint64_t> killAfter(20, 300);
  std::printf("container kills failed median_lost_ms max_lost_ms\n");
  for (const char* ext : {"rf", "avi", "mp4"}) {
    std::vector<uint64_t> lostMs;
    int failed = 0;
    for (int k = 0; k < kills; ++k) {
      const std::string path = dir.file(std::string("killed.") + ext);
      const rectest::KillOutcome o = rectest::RecordAndKill(source, path, killAfter(random), speed);
      if (!o.ran || !o.videoPrefixOk) {
        ++failed;
        continue;
      }
      lostMs.push_back(o.lostUs() / 1000);
    }
    std::sort(lostMs.begin(), lostMs.end());
    const uint64_t median = lostMs.empty() ? 0 : lostMs[lostMs.size() / 2];
    const uint64_t max = lostMs.empty() ? 0 : lostMs.back();
    std::printf("%-9s %5d %6d %14llu %11llu\n", ext, kills, failed, static_cast<unsigned long long>(median),
                static_cast<unsigned long long>(max));
    std::fflush(stdout);
  }
  return 0;
}
