/*
 * Prepares input for player tests together with the digests to expect. Frames come from a stored
 * fixture or are encoded on the spot by ffmpeg, split into access units and wrapped with frame
 * heads. The encoder run leaves its elementary stream in a file whose path can go straight to
 * ffmpegFrameMd5, which lists the MD5 of each picture in output order.
 */
#include "sdk/play/PlayTestUtil.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fixtures/AnnexB.h"
#include "support/ChildProcess.h"
#include "fixtures/FixtureCatalog.h"
#include "fixtures/FixtureReference.h"
#include "fixtures/FrameWrapper.h"

namespace qvplaytest {

std::vector<std::string> ffmpegFrameMd5(const std::string& streamPath) {
  std::string out;
  const int rc = qvtest::runProcess({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error",
                                     "-threads", "1", "-i", streamPath, "-f", "framemd5", "-pix_fmt",
                                     "yuv420p", "-"},
                                    &out);
  std::vector<std::string> md5s;
  if (rc != 0) return md5s;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // In framemd5 output the lines starting with # are headers; each other line describes one
    // picture.
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.rfind(',');
    if (comma == std::string::npos) continue;
    // The digest is the last field: from "0, 0, 0, 1, 152064, ab12" this takes " ab12", and the
    // next line strips the space.
    std::string md5 = line.substr(comma + 1);
    md5.erase(0, md5.find_first_not_of(' '));
    md5s.push_back(md5);
  }
  return md5s;
}

std::vector<std::string> fixtureReferenceMd5(const std::string& fixtureName) {
  // ffmpeg's decoding of the fixture, listed once by the fixture generator.
  return qvtest::referencePictureMd5(fixtureName);
}

std::vector<uint8_t> paddedBlock(const qvtest::MediaFrame& frame) {
  std::vector<uint8_t> block = frame.bytes();
  // The added zeros lie behind the frame, and the head inside the block is not changed to count
  // them.
  block.resize(block.size() + 64, 0);
  return block;
}

std::vector<qvtest::MediaFrame> loadFixture(const std::string& name) {
  std::vector<qvtest::MediaFrame> frames = qvtest::loadFrameFile(qvtest::fixturePath(name + ".qvframes"));
  // ADD_FAILURE marks the test as failed but does not leave it, so the caller still receives the
  // empty list.
  if (frames.empty()) ADD_FAILURE() << "fixture " << name << " is missing or empty";
  return frames;
}

std::vector<qvtest::MediaFrame> encodeTestStream(const std::string& dir, const std::string& name,
                                                 bool hevc, int width, int height, int frames,
                                                 const std::vector<std::string>& extraArgs,
                                                 std::string* streamPath, const std::string& source) {
  const std::string path = dir + "/" + name + (hevc ? ".h265" : ".h264");
  // Without B-frames the pictures are stored in the order they are shown. A key picture comes at
  // least every 25 frames, which is one second at this rate.
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                   "-f", "lavfi", "-i",
                                   source + "=size=" + std::to_string(width) + "x" +
                                       std::to_string(height) + ":rate=25",
                                   "-frames:v", std::to_string(frames), "-bf", "0", "-g", "25"};
  // Placed behind the defaults, so a repeated option such as -g replaces the one above, but ahead
  // of the codec choice and the output path.
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  if (hevc) {
    // repeat-headers writes the parameter sets again at each key picture, and open-gop=0 keeps
    // pictures from referring across one.
    args.insert(args.end(), {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                             "repeat-headers=1:open-gop=0:log-level=error", "-f", "hevc", path});
  } else {
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-f", "h264", path});
  }
  // On failure *streamPath is left untouched.
  if (qvtest::runProcess(args) != 0) return {};
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto units = qvtest::splitAccessUnits(hevc ? qvtest::VideoCodec::H265 : qvtest::VideoCodec::H264, stream);
  // The 25 must match the rate given to the ffmpeg source above.
  qvtest::VideoWrapParams params{static_cast<uint8_t>(hevc ? kQVVideoH265 : kQVVideoH264),
                                 static_cast<uint16_t>(width), static_cast<uint16_t>(height), 25};
  qvtest::FrameClock clock;
  clock.firstTimeUs = qvtest::kFixtureTimeBaseUs;
  if (streamPath != nullptr) *streamPath = path;
  return qvtest::wrapVideo(units, params, clock);
}

}  // namespace qvplaytest
