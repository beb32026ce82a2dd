// The box classes of an MP4 record file: containers, headers, sample
// description, sample tables and the private "free" box.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/record/mp4/AtomTrak.h"

namespace qvmp4 {

// Reads the boxes inside `parent` (content of `size` bytes from the file
// position) and appends them to it. 0 or -1.
int read_atom_tag(atom_basic* parent, mp4file* file, int64_t size, atom_trak* track);

// Containers whose children are read with the same track.
class atom_container : public atom_basic {
 public:
  atom_container(mp4file* file, const char* type) : atom_basic(file, type) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;
};

class atom_moov : public atom_container {
 public:
  explicit atom_moov(mp4file* file) : atom_container(file, "moov") {}
};
class atom_mdia : public atom_container {
 public:
  explicit atom_mdia(mp4file* file) : atom_container(file, "mdia") {}
};
class atom_minf : public atom_container {
 public:
  explicit atom_minf(mp4file* file) : atom_container(file, "minf") {}
};
class atom_stbl : public atom_container {
 public:
  explicit atom_stbl(mp4file* file) : atom_container(file, "stbl") {}
};
// Read side keeps it but does not look inside.
class atom_dinf : public atom_basic {
 public:
  explicit atom_dinf(mp4file* file) : atom_basic(file, "dinf") {}
  void write() override;
};

// Bytes fixed at construction (written when the first frame arrives).
class atom_ftyp : public atom_basic {
 public:
  atom_ftyp(mp4file* file, bool h264Brand = true);
  void write() override {}
};
class atom_mdat : public atom_basic {
 public:
  explicit atom_mdat(mp4file* file, bool prepare = true);
  void write() override {}
  // Patches the media data size (D = sample bytes) at the mdat start.
  int update_file_size(uint64_t dataBytes);
};

class atom_mvhd : public atom_basic {
 public:
  explicit atom_mvhd(mp4file* file) : atom_basic(file, "mvhd") {}
  void write() override;
  int64_t duration_ms = 0;
  uint32_t next_track_id = 1;
};

class atom_tkhd : public atom_basic {
 public:
  atom_tkhd(mp4file* file, atom_trak* track = nullptr) : atom_basic(file, "tkhd"), m_track(track) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;

 private:
  atom_trak* m_track;
};

class atom_mdhd : public atom_basic {
 public:
  atom_mdhd(mp4file* file, atom_trak* track = nullptr) : atom_basic(file, "mdhd"), m_track(track) {}
  void write() override;

 private:
  atom_trak* m_track;
};

class atom_hdlr : public atom_basic {
 public:
  atom_hdlr(mp4file* file, atom_trak* track = nullptr) : atom_basic(file, "hdlr"), m_track(track) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;

 private:
  atom_trak* m_track;
};

class atom_vmhd : public atom_basic {
 public:
  explicit atom_vmhd(mp4file* file) : atom_basic(file, "vmhd") {}
  void write() override;
};
class atom_smhd : public atom_basic {
 public:
  explicit atom_smhd(mp4file* file) : atom_basic(file, "smhd") {}
  void write() override;
};
class atom_dref : public atom_basic {
 public:
  explicit atom_dref(mp4file* file) : atom_basic(file, "dref") {}
  void write() override;
};

// Sample description with its one entry as the child.
class atom_stsd : public atom_basic {
 public:
  explicit atom_stsd(mp4file* file) : atom_basic(file, "stsd") {}
  void write() override;
};

class atom_video : public atom_basic {
 public:
  atom_video(mp4file* file, const char* type, atom_trak* track) : atom_basic(file, type), m_track(track) {}
  void write() override;

 private:
  atom_trak* m_track;
};

// Audio sample entry types by codec kind.
enum Mp4AudioCodecKind : uint32_t {
  kMp4AudioPcm = 0,      // "ms" 00 01
  kMp4AudioAlaw = 1,     // "alaw"
  kMp4AudioUlaw = 2,     // "ulaw"
  kMp4AudioKind3 = 3,    // "ms" 00 61
  kMp4AudioG726 = 0x45,  // "ms" 00 45: G.726, code word size in the sample size field
};

class atom_audio : public atom_basic {
 public:
  atom_audio(mp4file* file, atom_trak* track);
  void write() override;

 private:
  atom_trak* m_track;
};

class atom_avcC : public atom_basic {
 public:
  atom_avcC(mp4file* file, atom_trak* track) : atom_basic(file, "avcC"), m_track(track) {}
  void write() override;

 private:
  atom_trak* m_track;
};
class atom_hvcC : public atom_basic {
 public:
  atom_hvcC(mp4file* file, atom_trak* track) : atom_basic(file, "hvcC"), m_track(track) {}
  void write() override;

 private:
  atom_trak* m_track;
};

struct stts_entry {
  uint32_t count;
  uint32_t delta;
};
struct stsc_entry {
  uint32_t first_chunk;
  uint32_t samples_per_chunk;
};

class atom_stts : public atom_basic {
 public:
  atom_stts(mp4file* file, atom_trak* track = nullptr) : atom_basic(file, "stts"), m_track(track) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;
  std::vector<stts_entry> entries;

 private:
  atom_trak* m_track;
};

class atom_stss : public atom_basic {
 public:
  atom_stss(mp4file* file, atom_trak* track = nullptr) : atom_basic(file, "stss"), m_track(track) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;
  std::vector<uint32_t> entries;

 private:
  atom_trak* m_track;
};

class atom_stsc : public atom_basic {
 public:
  atom_stsc(mp4file* file, atom_trak* track = nullptr) : atom_basic(file, "stsc"), m_track(track) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;
  std::vector<stsc_entry> entries;

 private:
  atom_trak* m_track;
};

class atom_stsz : public atom_basic {
 public:
  atom_stsz(mp4file* file, atom_trak* track = nullptr) : atom_basic(file, "stsz"), m_track(track) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;
  uint32_t sample_size = 0;
  uint32_t sample_count = 0;
  std::vector<uint32_t> sizes;

 private:
  atom_trak* m_track;
};

// "stco", or "co64" when offsets need 64 bits.
class atom_stco : public atom_basic {
 public:
  atom_stco(mp4file* file, atom_trak* track = nullptr, const char* type = "stco")
      : atom_basic(file, type), m_track(track) {}
  void write() override;
  int read(int64_t size, atom_trak* track) override;
  std::vector<uint64_t> entries;

 private:
  atom_trak* m_track;
};

// The private box of the reader: per part, the track ID and its records.
class atom_free : public atom_basic {
 public:
  explicit atom_free(mp4file* file) : atom_basic(file, "free") {}
  int read(int64_t size, atom_trak* track) override;
  struct part {
    uint32_t track_id;
    std::vector<uint8_t> records;
  };
  std::vector<part> parts;
};

}  // namespace qvmp4
