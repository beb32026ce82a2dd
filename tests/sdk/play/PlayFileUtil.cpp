/*
 * Moves frames through the library's own record files and lets ffmpeg and ffprobe read such files
 * independently, so that a test can compare the two views. Writing and reading both choose the
 * container from the file name. The ffmpeg helpers run as separate processes on a finished file,
 * and a failed run comes back as an empty result or 0.
 */
#include "sdk/play/PlayFileUtil.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fixtures/AnnexB.h"
#include "fixtures/ChildProcess.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace qvplaytest {

bool writeRecordFile(const std::string& path, const std::vector<qvtest::MediaFrame>& frames,
                     const backupspecialinfo_t* backInfo) {
  auto file = CreateRecordFileForName(path.c_str());
  if (!file || file->Open(path.c_str(), false, nullptr, false, backInfo) != 0) return false;
  for (const qvtest::MediaFrame& f : frames) {
    const std::vector<uint8_t> bytes = f.bytes();
    uint32_t size = static_cast<uint32_t>(bytes.size());
    // A refused frame ends the writing at once and also gives false, leaving the frames before it
    // in the file object.
    if (file->WriteFrame(bytes.data(), &size) < 0) return false;
  }
  return file->Close() == 0;
}

std::vector<std::vector<uint8_t>> readRecordFile(const std::string& path) {
  std::vector<std::vector<uint8_t>> frames;
  auto file = CreateRecordFileForName(path.c_str());
  if (!file || file->Open(path.c_str(), true) != 0) return frames;
  std::vector<uint8_t> buffer;
  uint32_t size = 0;
  // Any non-zero result ends the loop, so the caller gets the frames read up to that point.
  while (file->ReadNextFrame(buffer, &size) == 0) {
    const QVFrameHead* head = reinterpret_cast<const QVFrameHead*>(buffer.data());
    // The buffer may be larger than the frame, so it is cut to the 40-byte head plus the payload:
    // a FrameSize of 1000 keeps 1040 bytes.
    frames.emplace_back(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(40 + head->FrameSize));
  }
  return frames;
}

std::vector<qvtest::MediaFrame> slice(const std::vector<qvtest::MediaFrame>& frames, size_t first, size_t last) {
  last = std::min(last, frames.size());
  // Tested after the clamp, so a start past the end is caught too: of 10 frames, (8, 20) gives two
  // and (12, 20) none.
  if (first >= last) return {};
  return std::vector<qvtest::MediaFrame>(frames.begin() + static_cast<ptrdiff_t>(first),
                                         frames.begin() + static_cast<ptrdiff_t>(last));
}

CopiedStreams ffmpegCopiedStreams(const std::string& path, const std::string& scratch) {
  CopiedStreams out;
  const std::string videoPath = scratch + ".h264", audioPath = scratch + ".alaw";
  // Sound left by an earlier run with the same scratch prefix must not be read back as this run's.
  std::remove(audioPath.c_str());
  // The raw H.264 output turns length-prefixed samples into Annex B.
  if (qvtest::runProcess({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", path, "-map",
                          "0:v:0", "-c", "copy", "-f", "h264", videoPath, "-map", "0:a?", "-c", "copy", "-f", "alaw",
                          audioPath}) != 0)
    return out;
  // A file that cannot be opened reads as empty.
  const auto readAll = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const qvtest::AccessUnit& unit : qvtest::splitAccessUnits(qvtest::VideoCodec::H264, readAll(videoPath)))
    out.video.push_back(unit.bytes);
  out.audio = readAll(audioPath);
  return out;
}

uint64_t ffprobeVideoFrames(const std::string& path) {
  std::string out;
  if (qvtest::runProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_frames", "-of", "csv=p=0", path},
                         &out) != 0 ||
      out.empty())
    return 0;
  // The conversion stops at the line end that follows the number.
  return std::stoull(out);
}

}  // namespace qvplaytest
