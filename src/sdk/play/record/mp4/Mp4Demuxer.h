// Reads an MP4 record file written by this system: the box tree gives the
// sample positions and sizes, the private "free" box each frame's header.
// Frames come back in file order (video and audio interleaved as recorded),
// video in Annex B form.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/play/record/mp4/AtomBoxes.h"
#include "sdk/play/record/mp4/Mp4File.h"

namespace qvmp4 {

class mp4_demuxer {
 public:
  mp4_demuxer() = default;
  ~mp4_demuxer();
  mp4_demuxer(const mp4_demuxer&) = delete;
  mp4_demuxer& operator=(const mp4_demuxer&) = delete;

  // 0; -1 (no path, open failure, malformed box, no private box); -2 no such
  // file; -3 access denied; -5 another maker's record file; -6 too short or
  // not finished (no "QVFm" in the last 64 bytes). Such a file is made
  // whole by mp4_muxer::recover.
  int open(const char* path);
  void close();
  // 0 with *size = bytes produced; -1 when no frame starts at the position;
  // -2 when the frame needs more than *size bytes (*size = bytes needed,
  // nothing consumed).
  int ReadFrame(uint8_t* frame, uint32_t* size);
  int GetTimeRange(uint64_t* startUs, uint64_t* endUs);
  int GetKeyFrameCount() { return get_total_key_frame_count(); }
  int get_total_key_frame_count() const;
  int SeekByKeyFrameIndex(int index);
  int SeekByTime(uint64_t timeUs);

  int get_mp4_file_type();
  int do_after_read_all();

 private:
  int ReturnVideo(size_t index, uint8_t* frame, uint32_t* size);
  int ReturnAudio(size_t index, uint8_t* frame, uint32_t* size);
  void build_key_index();

  mp4file m_file;
  std::unique_ptr<atom_basic> m_root;
  atom_trak* m_video = nullptr;
  atom_trak* m_audio = nullptr;
  int m_firstFrame = 1;
  uint64_t m_pending = 0;
  uint64_t m_pos = 0;
  int64_t m_fileSize = 0;
};

}  // namespace qvmp4
