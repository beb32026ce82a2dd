// Runs ffmpeg's G.711 and G.726 codecs on the same input as ours, through
// temporary raw files, so tests compare against an independent reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace audiotest {

using qvtest::TempDir;

bool ffmpegAvailable();

// Raw containers ffmpeg reads and writes for each codec.
enum class RefCodec { ALaw, MuLaw, G726, G726LE };

struct RefJob {
  RefCodec codec;
  int bitRate;  // G.726 only
};

// One ffmpeg run for several codecs (ffmpeg's start-up dominates the time).
bool ffmpegEncodeMany(const std::vector<int16_t>& pcm, const std::vector<RefJob>& jobs,
                      std::vector<std::vector<uint8_t>>* coded);
bool ffmpegDecodeMany(const std::vector<RefJob>& jobs, const std::vector<std::vector<uint8_t>>& coded,
                      std::vector<std::vector<int16_t>>* pcm);

// Encodes 8 kHz mono s16 samples; returns false when ffmpeg fails.
bool ffmpegEncode(RefCodec codec, int bitRate, const std::vector<int16_t>& pcm, std::vector<uint8_t>* coded);
// Decodes a raw code stream into s16 samples.
bool ffmpegDecode(RefCodec codec, int bitRate, const std::vector<uint8_t>& coded, std::vector<int16_t>* pcm);

// A deterministic test signal at 8 kHz: tones with a moving envelope, a chirp,
// noise, silence and full-scale stretches (both extremes included).
std::vector<int16_t> makeTestSignal(size_t samples);

// Tones with a moving envelope and a chirp at speech levels, for quality
// figures (ADPCM is not meant for full-scale square waves or white noise).
std::vector<int16_t> makeToneSignal(size_t samples);

// Signal-to-noise ratio in dB of `decoded` against `reference`.
double snrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded);

bool writeBytes(const std::string& path, const void* data, size_t size);
bool readBytes(const std::string& path, std::vector<uint8_t>* out);

}  // namespace audiotest
