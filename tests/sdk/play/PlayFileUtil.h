// Record files and ffmpeg's view of them, for the player tests that play,
// record and convert files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/MediaFixtures.h"
#include "sdk/play/record/BaseRecordFile.h"

namespace qvplaytest {

// Writes the frames into a record file of the container its name asks for;
// false when it cannot be opened or closed.
bool writeRecordFile(const std::string& path, const std::vector<qvtest::MediaFrame>& frames,
                     const backupspecialinfo_t* backInfo = nullptr);
// Every frame of a record file (trimmed to header and payload).
std::vector<std::vector<uint8_t>> readRecordFile(const std::string& path);
// The frames [first, last) of a list.
std::vector<qvtest::MediaFrame> slice(const std::vector<qvtest::MediaFrame>& frames, size_t first, size_t last);
// The H.264 pictures (each an access unit with four-byte start codes) and
// the sound bytes that `ffmpeg -c copy` takes out of a file; empty when
// ffmpeg fails. scratch: a path prefix for ffmpeg's output files.
struct CopiedStreams {
  std::vector<std::vector<uint8_t>> video;
  std::vector<uint8_t> audio;
};
CopiedStreams ffmpegCopiedStreams(const std::string& path, const std::string& scratch);
// Decoded video frames ffprobe counts in a file (0 when it cannot read it).
uint64_t ffprobeVideoFrames(const std::string& path);

}  // namespace qvplaytest
