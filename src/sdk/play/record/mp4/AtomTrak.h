// One track: the box "trak" and the track model both sides work on. The
// writer fills the sample list and the private records; the reader fills
// the expanded sample table, the stored headers and the key index.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/record/mp4/AtomBasic.h"

namespace qvmp4 {

enum QVTrakType : int { QV_TRAK_UNKNOWN = -1, QV_TRAK_VIDEO = 0, QV_TRAK_AUDIO = 1 };

// Bytes kept per sample in the private box: the frame header as received
// and the first 8 payload bytes.
constexpr size_t kPrivateRecordBytes = 48;

struct mp4_write_sample {
  int64_t pos;
  int64_t duration;  // timescale units
  uint32_t size;
  uint32_t samples_in_chunk;  // on a chunk's first sample
  uint32_t chunk;             // 1-based on a chunk's first sample, else 0
  uint32_t entry_count;       // always 1
  uint32_t flags;             // 1 key sample, 2 other
};

struct mp4_read_sample {
  uint32_t size;
  uint64_t pos;
  uint32_t duration;
};

struct mp4_key_entry {
  uint64_t time;
  uint64_t pos;
  uint64_t ref_pos;  // the I sample to decode first (== pos for an I sample)
  uint8_t excluded;
};

class atom_trak : public atom_basic {
 public:
  explicit atom_trak(mp4file* file);

  void write() override;
  int read(int64_t size, atom_trak* track) override;

  // Writer: chunk marks over the sample list (chunks of consecutive samples
  // up to 0xFFFFF bytes).
  void build_chunks_write();
  // Reader: expands stsc/stco/stsz/stts into the sample table. 0 or -1.
  int build_chunks_read(int64_t fileSize);

  // Model shared by both sides.
  int kind = QV_TRAK_UNKNOWN;
  uint32_t track_id = 0;
  uint32_t codec_kind = 0;
  uint16_t language = 0x55C4;
  uint32_t timescale = 0;
  int64_t duration = 0;
  uint64_t total_bytes = 0;
  uint16_t channels = 0, bits_per_sample = 0;
  uint16_t width = 0, height = 0;

  // Writer.
  std::vector<mp4_write_sample> samples;
  uint32_t key_count = 0;
  uint32_t chunk_count = 0;
  std::vector<uint8_t> first_key_frame;
  bool first_key_frame_cut = false;  // the copy ends inside the frame
  std::vector<uint8_t> private_data;

  // Reader.
  uint32_t sample_count = 0;
  std::vector<mp4_read_sample> table;
  std::vector<uint8_t> stored_headers;  // kPrivateRecordBytes per sample
  std::vector<mp4_key_entry> key_index;
  size_t next_index = 0;

  // The stored 40-byte header (and 8 payload bytes) of sample i, or null.
  const uint8_t* stored_record(size_t i) const;
};

}  // namespace qvmp4
