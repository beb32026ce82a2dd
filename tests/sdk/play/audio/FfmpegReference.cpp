/*
 * Turns codec jobs into ffmpeg command lines, exchanging data with the child process through raw
 * files in a TempDir that lives for one call. The batch functions write the inputs, build one
 * argument list, run it once and read the results back in job order; the single-codec functions
 * wrap them with a one-element batch. A failed write, run or read returns false, and the output
 * argument is then not to be used. The signal generators depend on the sample index alone, so a
 * longer signal begins with the shorter one.
 */
#include "FfmpegReference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/ChildProcess.h"

namespace audiotest {

bool ffmpegAvailable() {
  std::string ignored;
  // The static is set on the first call, so ffmpeg is probed once per process and later calls
  // reuse the answer.
  static const bool available = qvtest::runProcess({"ffmpeg", "-hide_banner", "-version"}, &ignored) == 0;
  return available;
}

bool writeBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(f);
}

bool readBytes(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  // Replaces what the caller's vector held; an empty file gives an empty vector and still counts
  // as success.
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

namespace {

const char* muxerOf(RefCodec codec) {
  switch (codec) {
    case RefCodec::ALaw: return "alaw";
    case RefCodec::MuLaw: return "mulaw";
    case RefCodec::G726: return "g726";
    case RefCodec::G726LE: return "g726le";
  }
  return "";
}

const char* encoderOf(RefCodec codec) {
  switch (codec) {
    case RefCodec::ALaw: return "pcm_alaw";
    case RefCodec::MuLaw: return "pcm_mulaw";
    case RefCodec::G726: return "adpcm_g726";
    case RefCodec::G726LE: return "adpcm_g726le";
  }
  return "";
}

bool isG726(RefCodec codec) { return codec == RefCodec::G726 || codec == RefCodec::G726LE; }

int run(std::vector<std::string> args) {
  // Global options go in front of the caller's list. With -nostdin ffmpeg cannot wait for terminal
  // input, and -y lets it overwrite without asking.
  args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"});
  return qvtest::runProcess(args);
}

}  // namespace

bool ffmpegEncodeMany(const std::vector<int16_t>& pcm, const std::vector<RefJob>& jobs,
                      std::vector<std::vector<uint8_t>>* coded) {
  TempDir dir;
  const std::string in = dir.file("in.raw");
  // Samples go out as they lie in memory and are declared s16le below, which holds on a
  // little-endian host.
  if (!writeBytes(in, pcm.data(), pcm.size() * sizeof(int16_t))) return false;
  std::vector<std::string> args = {"-f", "s16le", "-ar", "8000", "-ac", "1", "-i", in};
  for (size_t i = 0; i < jobs.size(); ++i) {
    // ffmpeg applies options to the next file named, so each job repeats its map, codec and format
    // before its own output path.
    args.insert(args.end(), {"-map", "0:a", "-c:a", encoderOf(jobs[i].codec)});
    if (isG726(jobs[i].codec)) args.insert(args.end(), {"-b:a", std::to_string(jobs[i].bitRate)});
    args.insert(args.end(), {"-f", muxerOf(jobs[i].codec), dir.file("out" + std::to_string(i))});
  }
  if (run(args) != 0) return false;
  coded->assign(jobs.size(), {});
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (!readBytes(dir.file("out" + std::to_string(i)), &(*coded)[i])) return false;
  }
  return true;
}

// Needs one entry in coded for each job, since coded is indexed by job number.
bool ffmpegDecodeMany(const std::vector<RefJob>& jobs, const std::vector<std::vector<uint8_t>>& coded,
                      std::vector<std::vector<int16_t>>* pcm) {
  TempDir dir;
  std::vector<std::string> args;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string in = dir.file("in" + std::to_string(i));
    if (!writeBytes(in, coded[i].data(), coded[i].size())) return false;
    args.insert(args.end(), {"-f", muxerOf(jobs[i].codec)});
    if (isG726(jobs[i].codec)) {
      // Raw G.726 has no header, so the bits per code must be given: 32000 / 8000 = 4, 40000 /
      // 8000 = 5.
      args.insert(args.end(), {"-code_size", std::to_string(jobs[i].bitRate / 8000), "-sample_rate", "8000"});
    } else {
      args.insert(args.end(), {"-ar", "8000", "-ac", "1"});
    }
    args.insert(args.end(), {"-i", in});
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    // Inputs were added in job order, so "2:a" selects the audio of job 2 and out2 receives it.
    args.insert(args.end(), {"-map", std::to_string(i) + ":a", "-f", "s16le", "-c:a", "pcm_s16le",
                             dir.file("out" + std::to_string(i))});
  }
  if (run(args) != 0) return false;
  pcm->assign(jobs.size(), {});
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::vector<uint8_t> bytes;
    if (!readBytes(dir.file("out" + std::to_string(i)), &bytes)) return false;
    (*pcm)[i].resize(bytes.size() / 2);
    // The resize above rounds down to whole samples, so an odd last byte is not copied.
    std::memcpy((*pcm)[i].data(), bytes.data(), (*pcm)[i].size() * 2);
  }
  return true;
}

bool ffmpegEncode(RefCodec codec, int bitRate, const std::vector<int16_t>& pcm, std::vector<uint8_t>* coded) {
  std::vector<std::vector<uint8_t>> all;
  if (!ffmpegEncodeMany(pcm, {{codec, bitRate}}, &all)) return false;
  *coded = std::move(all[0]);
  return true;
}

bool ffmpegDecode(RefCodec codec, int bitRate, const std::vector<uint8_t>& coded, std::vector<int16_t>* pcm) {
  std::vector<std::vector<int16_t>> all;
  if (!ffmpegDecodeMany({{codec, bitRate}}, {coded}, &all)) return false;
  *pcm = std::move(all[0]);
  return true;
}

std::vector<int16_t> makeTestSignal(size_t samples) {
  std::vector<int16_t> out(samples);
  // A fixed seed keeps the noise identical between runs. It advances on every sample, whatever the
  // stretch, and the top 24 bits scale to -0.5 up to just below 0.5.
  uint32_t lcg = 12345;
  const double kRate = 8000.0;
  for (size_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const size_t phase = (i / 4000) % 6;  // half-second stretches of different character
    double v = 0;
    lcg = lcg * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(lcg >> 8) / 16777216.0) - 0.5;
    switch (phase) {
      case 0:  // speech-like tones with a slow envelope
        v = (0.3 + 0.25 * std::sin(2 * M_PI * 3 * t)) *
            (std::sin(2 * M_PI * 440 * t) + 0.5 * std::sin(2 * M_PI * 1230 * t)) * 20000;
        break;
      case 1:  // chirp 100 Hz .. 3.5 kHz
        v = 16000 * std::sin(2 * M_PI * (100 * t + 1700 * std::fmod(t, 0.5) * std::fmod(t, 0.5)));
        break;
      case 2:  // quiet noise: small magnitudes, both signs
        v = noise * 300;
        break;
      case 3:  // loud square-ish wave reaching both extremes
        v = std::sin(2 * M_PI * 200 * t) > 0 ? 40000 : -40000;
        // The noise adds at most 1000 either way, so the magnitude stays at 39000 or more and the
        // limits below turn it into 32767 or -32768.
        v += noise * 2000;
        break;
      case 4:  // silence then a step
        v = (i % 4000) < 2000 ? 0 : 5000;
        break;
      default:  // broadband noise
        v = noise * 30000;
        break;
    }
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

std::vector<int16_t> makeToneSignal(size_t samples) {
  std::vector<int16_t> out(samples);
  for (size_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / 8000.0;
    const double envelope = 0.35 + 0.3 * std::sin(2 * M_PI * 2.5 * t);
    const double chirp = std::sin(2 * M_PI * (150 * t + 400 * t * t));
    // The envelope peaks at 0.65 and the tones sum to at most 19000, so the value stays within
    // 12350 and needs no limiting.
    const double v = envelope * (9000 * std::sin(2 * M_PI * 310 * t) + 6000 * std::sin(2 * M_PI * 1170 * t) + 4000 * chirp);
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

double snrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded) {
  // Only the common length is compared, so callers must check the sizes themselves if a missing
  // tail matters.
  const size_t n = std::min(reference.size(), decoded.size());
  double signal = 0;
  double noise = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = reference[i];
    const double d = static_cast<double>(decoded[i]) - r;
    signal += r * r;
    noise += d * d;
  }
  // Equal or empty input has no noise to divide by and reports 200 dB. Otherwise a reference of
  // 1000 decoded as 990 gives 1000000 / 100, which is 40 dB.
  if (noise == 0) return 200.0;
  return 10.0 * std::log10(signal / noise);
}

}  // namespace audiotest
