// Frames, files and reference-tool runs shared by the record file tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/MediaFixtures.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/play/record/BaseRecordFile.h"

namespace rectest {

using Bytes = std::vector<uint8_t>;

// The first frame's time of the recorded streams: 2026-01-01 00:00 UTC in µs.
constexpr uint64_t kRecordStartUs = 1767225600000000u;

// A video header: FrameSize = payloadSize, channel 3, 352x288 at 25 fps.
QVFrameHead VideoHead(uint8_t type, uint32_t frameNo, uint64_t timeUs, uint32_t payloadSize,
                      uint8_t encodeType = kQVVideoH264);
// A "V" frame referring to the I frame `distance` numbers before it.
QVFrameHead VFrameHead(uint32_t frameNo, uint16_t distance, uint64_t timeUs, uint32_t payloadSize);
QVFrameHead AudioHead(uint32_t frameNo, uint64_t timeUs, uint32_t payloadSize, uint16_t packLen,
                      uint8_t encodeType = kQVAudioG711A);

// Header followed by payload.
Bytes Frame(const QVFrameHead& head, const Bytes& payload);
// One NAL unit behind 00 00 00 01 with a body free of start codes.
Bytes AnnexBPayload(size_t size, uint8_t nalHeader, uint32_t seed);
Bytes Pattern(size_t size, uint32_t seed);

// Writes each frame; returns the first failing result or 0.
int WriteAll(CBaseRecordFile& file, const std::vector<Bytes>& frames);
// The next frame (trimmed to its size); 0 or the reader's failure.
int NextFrame(CBaseRecordFile& file, Bytes& frame);
// Reads until the first failure.
std::vector<Bytes> ReadAll(CBaseRecordFile& file);
QVFrameHead HeadOf(const Bytes& frame);
// Drops the zero padding the private reader returns behind a frame.
Bytes Unpadded(Bytes frame);
// A field of a packed record as a value (assertions take references).
template <class T>
T Val(T v) {
  return v;
}

Bytes ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const Bytes& bytes);

// Runs a program with an argument list; stdout, or "" with ok=false.
std::string Run(const std::vector<std::string>& argv, bool* ok = nullptr);

// The fixture frames as byte blocks; frames of `second` are merged by time
// behind frames of `first` at equal times.
std::vector<Bytes> FixtureFrames(const std::string& name);
std::vector<Bytes> Interleave(const std::vector<Bytes>& first, const std::vector<Bytes>& second);

// A box's bytes (header included) found by type anywhere in an MP4 file.
Bytes FindBox(const Bytes& file, const char* type);

}  // namespace rectest
