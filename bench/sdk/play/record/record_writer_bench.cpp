// Writes the same 1080p streams through each record writer and through
// `ffmpeg -c copy` into the same container, and prints each writer's speed
// as a ratio to ffmpeg's (above 1.0: faster than ffmpeg). The private format
// has no ffmpeg muxer; its reference is ffmpeg copying into a raw stream.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fixtures/AnnexB.h"
#include "support/ChildProcess.h"
#include "fixtures/FrameWrapper.h"
#include "support/TempDir.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace {

using Clock = std::chrono::steady_clock;

// One encoded test stream kept in two forms, the raw file that ffmpeg reads and the wrapped frames
// that the record writers take from memory. Both come from the same payloads, so the two sides
// copy the same video.
struct Stream {
  std::string name;
  bool h265;
  std::string rawPath;                      // the frames' payloads back to back
  std::vector<std::vector<uint8_t>> frames;  // header + payload
  // Payload bytes only, without the frame headers.
  uint64_t bytes = 0;
};

qvtest::TempDir g_dir;
// The registered benchmarks keep pointers to these elements, so the vector must not be resized or
// reassigned after registration.
std::vector<Stream> g_streams;
// The key is stream name, dot, container, such as "h264_1080p.mp4".
std::map<std::string, double> g_oursMs;  // best time per writer and stream

// Encodes a test picture with ffmpeg, cuts the result into access units and wraps each one with a
// frame header. Returns false when ffmpeg fails or no frame comes out.
bool MakeStream(Stream& s, int seconds) {
  const std::string encoded = g_dir.file(s.name + ".enc");
  // No B-frames, so frames are stored in display order, and a key frame every 25 frames, one per
  // second.
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=1920x1080:rate=25", "-t", std::to_string(seconds),
                                   "-pix_fmt", "yuv420p", "-bf", "0", "-g", "25"};
  if (s.h265)
    args.insert(args.end(), {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                             "keyint=25:min-keyint=25:scenecut=0:repeat-headers=1:log-level=error", "-f", "hevc"});
  else
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-x264-params", "keyint=25:min-keyint=25:scenecut=0",
                             "-f", "h264"});
  args.push_back(encoded);
  if (qvtest::runProcess(args) != 0) return false;
  std::ifstream in(encoded, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto units = qvtest::splitAccessUnits(s.h265 ? qvtest::VideoCodec::H265 : qvtest::VideoCodec::H264, data);
  const auto frames = qvtest::wrapVideo(units, {uint8_t(s.h265 ? 8 : 1), 1920, 1080, 25}, {1, 1767225600000000u});
  // Written from the wrapped payloads, not copied from the encoder's file, so ffmpeg gets exactly
  // the bytes the writers get. The stream is flushed and closed on return, before any ffmpeg copy
  // opens the file.
  std::ofstream raw(s.rawPath = g_dir.file(s.name + (s.h265 ? ".h265" : ".h264")), std::ios::binary);
  for (const auto& f : frames) {
    s.frames.push_back(f.bytes());
    raw.write(reinterpret_cast<const char*>(f.payload.data()), std::streamsize(f.payload.size()));
    s.bytes += f.payload.size();
  }
  return !s.frames.empty();
}

// Aborts on any error, since the time of a partly written file would still be printed as a result.
void WriteWith(const Stream& s, const std::string& path) {
  auto file = CreateRecordFileForName(path.c_str());
  if (file->Open(path.c_str(), false) != 0) std::abort();
  for (const auto& f : s.frames) {
    uint32_t size = static_cast<uint32_t>(f.size());
    if (file->WriteFrame(f.data(), &size) < 0) std::abort();
  }
  if (file->Close() != 0) std::abort();
}

// Times whole files, from creating the writer to closing it. The library may call this several
// times while it settles the iteration count; each call starts a new best and overwrites the
// stored one.
void BM_Writer(benchmark::State& state, const Stream* s, std::string ext) {
  const std::string path = g_dir.file("ours_" + s->name + "." + ext);
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    WriteWith(*s, path);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    best = std::min(best, ms);
    // Manual timing needs this in each iteration, in seconds.
    state.SetIterationTime(ms / 1000);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * s->bytes));
  state.counters["frames"] = double(s->frames.size());
  g_oursMs[s->name + "." + ext] = best;
}

// Returns 0 when ffmpeg fails, which main prints as a ratio of 0.00.
double FfmpegCopyMs(const Stream& s, const std::string& ext) {
  const std::string out = g_dir.file("ffmpeg_" + s.name + "." + ext);
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", s.h265 ? "hevc" : "h264",
                                   "-i", s.rawPath, "-c", "copy"};
  // The .raw ending names no format, so the muxer has to be given explicitly.
  if (ext == "rf") args.insert(args.end(), {"-f", s.h265 ? "hevc" : "h264"});
  if (ext == "mp4" && s.h265) args.insert(args.end(), {"-tag:v", "hvc1"});
  args.push_back(ext == "rf" ? out + ".raw" : out);
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    if (qvtest::runProcess(args) != 0) return 0;
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  g_streams = {{"h264_1080p", false, {}, {}, 0}, {"h265_1080p", true, {}, {}, 0}};
  for (Stream& s : g_streams) {
    // At 25 fps this asks for 500 H.264 frames and 200 H.265 frames.
    if (!MakeStream(s, s.h265 ? 8 : 20)) {
      std::fprintf(stderr, "cannot make the %s stream with ffmpeg\n", s.name.c_str());
      return 1;
    }
  }
  for (const Stream& s : g_streams)
    for (const char* ext : {"rf", "avi", "mp4"})
      benchmark::RegisterBenchmark(("RecordWriter/" + s.name + "/" + ext).c_str(), BM_Writer, &s, std::string(ext))
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-12s %-5s %7s %10s %10s %14s\n", "stream", "file", "frames", "ours ms", "ffmpeg ms", "ratio (ff/ours)");
  for (const Stream& s : g_streams) {
    for (const char* ext : {"rf", "avi", "mp4"}) {
      const auto it = g_oursMs.find(s.name + "." + ext);
      // A benchmark left out by a command-line filter has no entry, so its ffmpeg runs are skipped
      // too.
      if (it == g_oursMs.end()) continue;
      // With 60 ms for ffmpeg and 20 ms for the writer, the ratio printed is 3.00.
      const double ff = FfmpegCopyMs(s, ext);
      std::printf("%-12s %-5s %7zu %10.2f %10.2f %14.2f\n", s.name.c_str(), ext, s.frames.size(), it->second, ff,
                  it->second > 0 ? ff / it->second : 0.0);
    }
  }
  std::printf("(ffmpeg: best of 5 runs of `ffmpeg -c copy` from the raw stream, process start included;\n"
              " the private format is compared with ffmpeg copying into a raw stream.)\n");
  return 0;
}
