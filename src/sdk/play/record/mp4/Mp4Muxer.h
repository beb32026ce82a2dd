// Writes a stream of frames (40-byte header + payload) as an MP4 file: one
// video track (H.264 "avc1" or H.265 "hvc1"), at most one audio track, the
// samples in one mdat, the movie box at close and after it a private "free"
// box with every frame's header, from which this system reads the frames
// back exactly.
//
// Samples reach the disk in runs, each behind a recovery block
// (Mp4Journal.h): every video frame ends a run with the sound gathered
// before it, and sound without a picture after it waits half a second at
// most. A writer that is killed loses at most that sound, and recover()
// finishes such a file later.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/audio/codec/g726.h"
#include "sdk/play/record/mp4/AtomBoxes.h"
#include "sdk/play/record/mp4/Mp4File.h"
#include "sdk/play/record/mp4/SampleClock.h"

namespace qvmp4 {

class mp4_muxer {
 public:
  mp4_muxer() = default;
  ~mp4_muxer();
  mp4_muxer(const mp4_muxer&) = delete;
  mp4_muxer& operator=(const mp4_muxer&) = delete;

  // Finishes a file still open, then creates `path`; the mp4file result.
  int open(const char* path);
  // One frame; 0, or -1 when its bytes could not be written (disk full) or
  // the file cannot take more samples. After a failure every frame is refused.
  int WriteFrame(const uint8_t* frame, uint32_t size);
  // Writes the movie box, patches mdat, appends the private box and closes.
  // 0, or -1 when anything failed on the way (frames after a failed write
  // are not in the file).
  int close();
  bool is_open() const { return m_file.is_open(); }

  // Finishes a file whose writer died before close: the samples of its
  // intact runs get their tables, the movie box and the private box; what
  // follows the last whole sample is cut off. 0, or -1 when the file is not
  // one of this writer's or holds no sample (it is then left as it was).
  int recover(const char* path);

 private:
  void add_video_track(uint32_t timescale, uint16_t width, uint16_t height, uint8_t encodeType, uint8_t frameRate);
  void add_audio_track(uint32_t sampleRate, uint8_t channels, uint8_t bits, uint8_t encodeType);
  void build_root_atom();
  atom_trak* new_track(int kind);
  int write_sample(atom_trak* track, const QVFrameHead& head, const uint8_t* payload);
  // Appends the sample bytes of an audio frame to the run; their count.
  uint32_t append_audio_bytes(const QVFrameHead& head, const uint8_t* payload);
  // The tables' part of a sample at pos: durations, key marks, the first
  // key frame copy (from its Annex B payload, may be null) and the record.
  void account_sample(atom_trak* track, const QVFrameHead& head, const uint8_t* record, int64_t pos,
                      uint32_t size, const uint8_t* annexB, size_t annexBLen);
  bool run_is_due(uint64_t timeUs) const;
  // Writes the gathered run behind its recovery block and hands it to the
  // kernel. 0 or -1.
  int flush_run();
  atom_trak* track_for(const QVFrameHead& head);
  int write_free_tag();
  void build_track_boxes(atom_trak* track);
  void finish_durations(atom_trak* track, SampleClock& clock, int64_t fallback);
  void drop_lost_samples(atom_trak* track);
  int64_t audio_fallback_ticks(const QVFrameHead& head, uint32_t sampleBytes) const;
  void reset();

  mp4file m_file;
  std::unique_ptr<atom_basic> m_root;
  atom_moov* m_moov = nullptr;
  atom_mvhd* m_mvhd = nullptr;
  atom_mdat* m_mdat = nullptr;
  atom_trak* m_video = nullptr;
  atom_trak* m_audio = nullptr;
  uint32_t m_videoTimescale = 90000;
  uint32_t m_audioTimescale = 0;
  SampleClock m_videoClock, m_audioClock;
  int64_t m_videoFallback = 3600;
  int64_t m_audioFallback = 0;
  bool m_h264 = true;
  uint32_t m_nextTrackId = 1;
  // G.726 of encode types 4-7 (least significant bits first) is stored as PCM.
  bool m_g726ToPcm = false;
  g726_state_t m_g726{};
  std::vector<int16_t> m_pcm;
  std::vector<uint8_t> m_audioBytes;
  bool m_failed = false;

  // The run being gathered: sample bytes, and each sample's track and index
  // (its position is fixed when the run is written).
  struct RunMember {
    atom_trak* track;
    size_t index;
  };
  std::vector<uint8_t> m_run;
  std::vector<RunMember> m_runMembers;
  uint64_t m_runFirstTime = 0;
  uint64_t m_runStartMs = 0;
};

}  // namespace qvmp4
