// Helpers shared by the player tests: ffmpeg reference runs, picture digests
// and frame blocks as the player receives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/MediaFixtures.h"
#include "sdk/base/QVFrameHead.h"
#include "support/PictureMd5.h"
#include "support/TempDir.h"

namespace qvplaytest {

// MD5 (hex) of every picture of `ffmpeg -threads 1 -i <stream> -f framemd5
// -pix_fmt yuv420p`; empty when ffmpeg fails.
std::vector<std::string> ffmpegFrameMd5(const std::string& streamPath);

// Reference digests of a fixture: its own elementary stream, or for a joined
// fixture the digests of its two parts one after the other.
std::vector<std::string> fixtureReferenceMd5(const std::string& fixtureName);

// Header + payload followed by 64 zero bytes, as a play instance keeps a frame.
std::vector<uint8_t> paddedBlock(const qvtest::MediaFrame& frame);
inline const QVFrameHead* headOf(const std::vector<uint8_t>& block) {
  return reinterpret_cast<const QVFrameHead*>(block.data());
}

// Loads a fixture's frames; fails the calling test (ADD_FAILURE) when empty.
std::vector<qvtest::MediaFrame> loadFixture(const std::string& name);

// Encodes a short test picture sequence with ffmpeg into an Annex B stream
// (ffmpeg's test source, testsrc2 by default, which rounds
// sizes to even; testsrc keeps odd ones; no B-frames) and wraps it into frames. extraArgs go before the
// output (codec options, -pix_fmt ...). Writes into dir; returns the frames
// and sets *streamPath; empty on failure.
std::vector<qvtest::MediaFrame> encodeTestStream(const std::string& dir, const std::string& name,
                                                 bool hevc, int width, int height, int frames,
                                                 const std::vector<std::string>& extraArgs,
                                                 std::string* streamPath,
                                                 const std::string& source = "testsrc2");

using qvtest::TempDir;

}  // namespace qvplaytest
