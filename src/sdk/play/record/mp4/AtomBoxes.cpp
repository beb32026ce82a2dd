/*
 * Converts between the in-memory model of a track and the boxes of an MP4 file. When writing, the
 * write() methods serialise the atom_trak fields and its sample list into each box's own bytes,
 * and the base class then sets the sizes and sends the tree to the file. When reading,
 * read_atom_tag() walks the boxes, creates an object for each known type and calls its read(),
 * which for containers leads back into read_atom_tag(). Leaf boxes keep their tables in public
 * members and copy a few values into the track. The ftyp and mdat boxes differ: their bytes are
 * fixed in the constructor, and the mdat size is patched in the file once the amount of data is
 * known.
 */
#include "sdk/play/record/mp4/AtomBoxes.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "sdk/play/record/mp4/AvcConfigRecord.h"
#include "sdk/play/record/mp4/BeBytes.h"
#include "sdk/play/record/mp4/HevcConfigRecord.h"

namespace qvmp4 {

namespace {

// Bounds the recursion between read_atom_tag() and the containers. Depth() counts the box itself,
// so a parent at depth 16 is still read and one at 17 is refused.
constexpr int kMaxBoxDepth = 16;

void Matrix(BeWriter& w) {
  const uint32_t m[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
  for (uint32_t v : m) w.U32(v);
}

// Rounded up, so a started millisecond counts in full: 90001 ticks at a timescale of 90000 give
// 1001. Without a track, timescale or samples the result is 0.
int64_t DurationMs(const atom_trak* track) {
  if (!track || track->timescale == 0 || track->samples.empty()) return 0;
  return av_rescale_rnd(track->duration, 1000, track->timescale, AV_ROUND_UP);
}

int Depth(const atom_basic* box) {
  int depth = 0;
  for (; box; box = box->parent()) ++depth;
  return depth;
}

// Returns null for an unknown type, which the caller skips. The header and table boxes made here
// get no track of their own and are meant for read(), which receives it as an argument; their
// write() would dereference a null m_track.
std::unique_ptr<atom_basic> MakeBox(mp4file* file, const char* type) {
  auto is = [type](const char* t) { return std::memcmp(type, t, 4) == 0; };
  if (is("moov")) return std::make_unique<atom_moov>(file);
  if (is("mdia")) return std::make_unique<atom_mdia>(file);
  if (is("minf")) return std::make_unique<atom_minf>(file);
  if (is("stbl")) return std::make_unique<atom_stbl>(file);
  if (is("trak")) return std::make_unique<atom_trak>(file);
  if (is("dinf")) return std::make_unique<atom_dinf>(file);
  if (is("tkhd")) return std::make_unique<atom_tkhd>(file);
  if (is("hdlr")) return std::make_unique<atom_hdlr>(file);
  if (is("stts")) return std::make_unique<atom_stts>(file);
  if (is("stss")) return std::make_unique<atom_stss>(file);
  if (is("stsc")) return std::make_unique<atom_stsc>(file);
  if (is("stsz")) return std::make_unique<atom_stsz>(file);
  if (is("stco")) return std::make_unique<atom_stco>(file, nullptr, "stco");
  if (is("co64")) return std::make_unique<atom_stco>(file, nullptr, "co64");
  if (is("free")) return std::make_unique<atom_free>(file);
  // Kept without reading their content.
  if (is("mvhd") || is("mdhd") || is("smhd") || is("vmhd") || is("stsd") || is("ftyp") || is("mdat"))
    return std::make_unique<atom_basic>(file, type);
  return nullptr;
}

// Reads exactly n content bytes into a buffer; false when the file ends first.
bool ReadContent(mp4file* file, int64_t size, std::vector<uint8_t>& out) {
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  return size == 0 || file->read(out.data(), out.size()) == 1;
}

// A decoder configuration box around its record; no bytes (no box) without one.
std::vector<uint8_t> ConfigBox(const char* type, const std::vector<uint8_t>& record) {
  if (record.empty()) return {};
  BeWriter w;
  w.BoxHeader(type);
  w.Bytes(record.data(), record.size());
  return w.Take();
}

}  // namespace

// Works with absolute offsets, so a box may read only part of its content. Fewer than 8 bytes left
// at the end are ignored. A header that cannot be read ends the walk with what was found so far,
// while a bad size or a failing child makes the whole call fail.
int read_atom_tag(atom_basic* parent, mp4file* file, int64_t size, atom_trak* track) {
  if (Depth(parent) > kMaxBoxDepth) return -1;
  const int64_t start = file->ftell();
  const int64_t end = start + size;
  int64_t pos = start;
  while (end - pos >= 8) {
    uint8_t header[16];
    if (file->fseek(pos, SEEK_SET) != 0 || file->read(header, 8) != 1) break;
    uint64_t boxSize = BeU32(header);
    int64_t headerSize = 8;
    // Size 1 announces a 64-bit size in the 8 bytes after the type.
    if (boxSize == 1) {
      if (pos + 16 > end || file->read(header + 8, 8) != 1) return -1;
      boxSize = BeU64(header + 8);
      headerSize = 16;
    }
    // The lower bound guarantees that pos moves forward on each round; it also refuses size 0. The
    // upper bound keeps a box inside its parent and makes the cast to a signed size below
    // lossless.
    if (boxSize < uint64_t(headerSize) || boxSize > uint64_t(end - pos)) return -1;
    const int64_t content = pos + headerSize;
    const int64_t contentSize = static_cast<int64_t>(boxSize) - headerSize;
    // A box that is only a header has nothing to read and gets no object.
    if (boxSize != 8) {
      char type[5] = {};
      std::memcpy(type, header + 4, 4);
      if (std::unique_ptr<atom_basic> box = MakeBox(file, type)) {
        box->offset = content;
        // Linked to the parent before read(), since Depth() follows the parent pointers in the
        // nested call. A child whose read() fails stays in the tree.
        atom_basic* child = parent->add_child(std::move(box));
        if (file->fseek(content, SEEK_SET) != 0 || child->read(contentSize, track) != 0) return -1;
      }
    }
    // Independent of where the child left the file position; atom_tkhd and atom_hdlr, for example,
    // stop before the end of longer content.
    pos = content + contentSize;
  }
  file->fseek(end, SEEK_SET);
  return 0;
}

// ------------------------------------------------------------ containers

void atom_container::write() {
  set_container();
  write_children();
}

int atom_container::read(int64_t size, atom_trak* track) { return read_atom_tag(this, m_file, size, track); }

void atom_dinf::write() {
  set_container();
  write_children();
}

// ------------------------------------------------------------ file start

atom_ftyp::atom_ftyp(mp4file* file, bool h264Brand) : atom_basic(file, "ftyp") {
  BeWriter w;
  // 8 bytes of header, 8 for major brand and version, and 4 per compatible brand: 32 with "avc1",
  // 28 without. The two conditions on h264Brand must agree.
  w.U32(h264Brand ? 32 : 28);
  w.FourCC("ftyp");
  w.FourCC("isom");
  w.U32(0x00000200);
  w.FourCC("isom");
  w.FourCC("iso2");
  if (h264Brand) w.FourCC("avc1");
  w.FourCC("mp41");
  set_own_bytes(w.Take());
}

atom_mdat::atom_mdat(mp4file* file, bool prepare) : atom_basic(file, "mdat") {
  if (!prepare) return;
  // An empty "free" box, then the mdat header whose size is patched at close.
  BeWriter w;
  w.U32(8);
  w.FourCC("free");
  w.U32(0);
  w.FourCC("mdat");
  set_own_bytes(w.Take());
  // Gives total_size() its value without update_size(), which would put 16 over the first four
  // bytes, the size of the free box.
  m_totalSize = 16;
}

// Needs the offset that write_to_file() stored. Both forms fill the same 16 bytes in front of the
// samples, so no sample position changes. With 1000 data bytes, 1008 goes to offset + 8. From
// 4294967288 data bytes on, the size with its 8-byte header no longer fits 32 bits and the 64-bit
// form is used.
int atom_mdat::update_file_size(uint64_t dataBytes) {
  const int64_t end = m_file->ftell();
  uint8_t bytes[16];
  int64_t at;
  size_t n;
  if (dataBytes + 8 < (uint64_t(1) << 32)) {
    PutBeU32(bytes, static_cast<uint32_t>(dataBytes + 8));
    at = offset + 8;
    n = 4;
  } else {
    // 64-bit size over the 16 bytes (the empty free box goes).
    PutBeU32(bytes, 1);
    std::memcpy(bytes + 4, "mdat", 4);
    PutBeU64(bytes + 8, dataBytes + 16);
    at = offset;
    n = 16;
  }
  int rc = 0;
  // The last seek returns to the old position, so that later writes continue there and not inside
  // the mdat header.
  if (m_file->fseek(at, SEEK_SET) != 0 || m_file->write(bytes, n) < 0 || m_file->fseek(end, SEEK_SET) != 0) rc = -1;
  return rc;
}

// ------------------------------------------------------------ headers

void atom_mvhd::write() {
  // 0xFFFFFFFF itself also goes to the 64-bit form, because the standard reads all ones as an
  // unknown duration.
  const bool v1 = duration_ms > int64_t(0xFFFFFFFE);
  BeWriter w;
  w.BoxHeader("mvhd");
  w.U8(v1 ? 1 : 0);
  w.U24(0);
  if (v1) {
    w.U64(0);
    w.U64(0);
    w.U32(1000);
    w.U64(static_cast<uint64_t>(duration_ms));
  } else {
    w.U32(0);
    w.U32(0);
    w.U32(1000);
    w.U32(static_cast<uint32_t>(duration_ms));
  }
  w.U32(0x00010000);
  w.U16(0x0100);
  w.U16(0);
  w.U32(0);
  w.U32(0);
  Matrix(w);
  w.Zeros(24);
  w.U32(next_track_id);
  set_own_bytes(w.Take());
}

void atom_tkhd::write() {
  // A track header counts in the timescale of the movie, which atom_mvhd writes as 1000, hence
  // milliseconds here and not track ticks.
  const int64_t ms = DurationMs(m_track);
  const bool v1 = ms > int64_t(0x7FFFFFFE);
  BeWriter w;
  w.BoxHeader("tkhd");
  w.U8(v1 ? 1 : 0);
  w.U24(1);  // enabled
  if (v1) {
    w.U64(0);
    w.U64(0);
  } else {
    w.U32(0);
    w.U32(0);
  }
  w.U32(m_track->track_id);
  w.U32(0);
  if (v1)
    w.U64(static_cast<uint64_t>(ms));
  else
    w.U32(static_cast<uint32_t>(ms));
  w.U32(0);
  w.U32(0);
  w.U16(0);  // layer
  w.U16(0);  // alternate group
  // Volume in 8.8 fixed point: 1.0 for audio, 0 for other tracks.
  w.U16(m_track->kind == QV_TRAK_AUDIO ? 0x0100 : 0);
  w.U16(0);
  Matrix(w);
  if (m_track->kind == QV_TRAK_VIDEO) {
    // 16.16 fixed point: a width of 1920 is stored as 0x07800000.
    w.U32(uint32_t(m_track->width) << 16);
    w.U32(uint32_t(m_track->height) << 16);
  } else {
    w.U32(0);
    w.U32(0);
  }
  set_own_bytes(w.Take());
}

int atom_tkhd::read(int64_t size, atom_trak* track) {
  std::vector<uint8_t> c;
  if (size < 4 || !ReadContent(m_file, std::min<int64_t>(size, 32), c)) return -1;
  // Two times stand before the ID, 4 bytes each in version 0 and 8 each in version 1. The ID is
  // therefore at 12 or 20, and the 32 bytes read cover both.
  const size_t idAt = 4 + (c[0] == 1 ? 16 : 8);
  if (c.size() < idAt + 4) return -1;
  if (track) track->track_id = BeU32(c.data() + idAt);
  return 0;
}

void atom_mdhd::write() {
  // In ticks of the track's own timescale, unlike the duration in atom_tkhd.
  const int64_t duration = m_track->samples.empty() ? 0 : m_track->duration;
  const bool v1 = duration > int64_t(0x7FFFFFFE);
  BeWriter w;
  w.BoxHeader("mdhd");
  w.U8(v1 ? 1 : 0);
  w.U24(0);
  if (v1) {
    w.U64(0);
    w.U64(0);
    w.U32(m_track->timescale);
    w.U64(static_cast<uint64_t>(duration));
  } else {
    w.U32(0);
    w.U32(0);
    w.U32(m_track->timescale);
    w.U32(static_cast<uint32_t>(duration));
  }
  w.U16(m_track->language);
  w.U16(0);
  set_own_bytes(w.Take());
}

void atom_hdlr::write() {
  const bool video = m_track->kind == QV_TRAK_VIDEO;
  BeWriter w;
  w.BoxHeader("hdlr");
  w.U32(0);  // version and flags
  w.U32(0);  // pre-defined
  w.FourCC(video ? "vide" : "soun");
  w.Zeros(12);
  const char* name = video ? "VideoHandler" : "SoundHandler";
  // The + 1 includes the terminating zero of the name.
  w.Bytes(name, std::strlen(name) + 1);
  set_own_bytes(w.Take());
}

// The handler type follows version, flags and one pre-defined field, at byte 8. Other handler
// types leave the track's kind as it was.
int atom_hdlr::read(int64_t size, atom_trak* track) {
  std::vector<uint8_t> c;
  if (size < 12 || !ReadContent(m_file, 12, c)) return -1;
  if (track) {
    if (std::memcmp(c.data() + 8, "vide", 4) == 0) track->kind = QV_TRAK_VIDEO;
    else if (std::memcmp(c.data() + 8, "soun", 4) == 0) track->kind = QV_TRAK_AUDIO;
  }
  return 0;
}

void atom_vmhd::write() {
  BeWriter w;
  w.BoxHeader("vmhd");
  w.U8(0);
  w.U24(1);
  w.U16(0);
  w.Zeros(6);
  set_own_bytes(w.Take());
}

void atom_smhd::write() {
  BeWriter w;
  w.BoxHeader("smhd");
  w.U32(0);
  w.U16(0);
  w.U16(0);
  set_own_bytes(w.Take());
}

void atom_dref::write() {
  BeWriter w;
  w.BoxHeader("dref");
  w.U32(0);
  w.U32(1);
  w.U32(12);
  w.FourCC("url ");
  w.U8(0);
  w.U24(1);  // media in the same file
  set_own_bytes(w.Take());
}

// ------------------------------------------------------------ sample description

void atom_stsd::write() {
  BeWriter w;
  w.BoxHeader("stsd");
  w.U32(0);
  w.U32(1);
  set_own_bytes(w.Take());
  write_children();
}

void atom_video::write() {
  BeWriter w;
  w.BoxHeader(m_type);
  w.Zeros(6);
  w.U16(1);   // data reference index
  w.U16(0);
  w.U16(0);
  w.Zeros(12);
  w.U16(m_track->width);
  w.U16(m_track->height);
  w.U32(0x00480000);
  w.U32(0x00480000);
  w.U32(0);
  w.U16(1);   // frame count
  w.Zeros(32);  // compressor name
  w.U16(0x0018);
  w.U16(0xFFFF);
  set_own_bytes(w.Take());
  // The decoder configuration child follows the fixed fields. If it has no record, it adds no
  // bytes and the entry ends here.
  write_children();
}

// The "ms" types contain a zero byte, at which set_type() would stop, so they are copied with
// memcpy. An unknown codec kind leaves the type all zero.
atom_audio::atom_audio(mp4file* file, atom_trak* track) : atom_basic(file), m_track(track) {
  switch (track->codec_kind) {
    case kMp4AudioPcm: std::memcpy(m_type, "ms\x00\x01", 4); break;
    case kMp4AudioAlaw: std::memcpy(m_type, "alaw", 4); break;
    case kMp4AudioUlaw: std::memcpy(m_type, "ulaw", 4); break;
    case kMp4AudioKind3: std::memcpy(m_type, "ms\x00\x61", 4); break;
    case kMp4AudioG726: std::memcpy(m_type, "ms\x00\x45", 4); break;
    default: std::memset(m_type, 0, 4); break;
  }
}

void atom_audio::write() {
  BeWriter w;
  // Placeholder for the size, filled in by update_size(). The type is written as four raw bytes
  // because of its possible zero byte.
  w.U32(0);
  w.Bytes(m_type, 4);
  w.Zeros(6);
  w.U16(1);
  w.U16(m_track->codec_kind == kMp4AudioKind3 ? 1 : 0);
  w.U16(0);
  w.U32(0);
  w.U16(m_track->channels);
  w.U16(m_track->bits_per_sample);
  w.U16(0);
  w.U16(0);
  // The rate is 16.16 fixed point, so only values below 65536 fit: 8000 becomes 0x1F400000, and
  // larger ones are stored as 0.
  w.U32(m_track->timescale >= 65536 ? 0 : m_track->timescale << 16);
  set_own_bytes(w.Take());
}

void atom_avcC::write() {
  // Built from the track's key frame data at the time of the call, so that data must be set before
  // write(). An empty record leaves a box of length 0 that puts nothing in the file.
  set_own_bytes(ConfigBox("avcC", qv_extra_data_h264(m_track->first_key_frame, m_track->first_key_frame_cut)));
}

void atom_hvcC::write() {
  set_own_bytes(ConfigBox("hvcC", qv_extra_data_h265(m_track->first_key_frame, m_track->first_key_frame_cut)));
}

// ------------------------------------------------------------ sample tables

void atom_stts::write() {
  // Cleared first, so a repeated write() starts afresh. Equal neighbouring durations share an
  // entry: 40, 40, 40, 33 give {3, 40} and {1, 33}.
  entries.clear();
  for (const mp4_write_sample& s : m_track->samples) {
    const uint32_t delta = static_cast<uint32_t>(s.duration);
    if (!entries.empty() && entries.back().delta == delta)
      ++entries.back().count;
    else
      entries.push_back({1, delta});
  }
  BeWriter w;
  w.Reserve(16 + 8 * entries.size());
  w.BoxHeader("stts");
  w.U32(0);
  w.U32(static_cast<uint32_t>(entries.size()));
  for (const stts_entry& e : entries) {
    w.U32(e.count);
    w.U32(e.delta);
  }
  set_own_bytes(w.Take());
}

int atom_stts::read(int64_t size, atom_trak* track) {
  std::vector<uint8_t> c;
  if (size < 8 || !ReadContent(m_file, size, c)) return -1;
  const uint32_t count = BeU32(c.data() + 4);
  // Multiplied in 64 bits, as a count of 0x20000000 times 8 would wrap to 0 in 32 bits. The check
  // comes before resize(), so the table never grows beyond what the box holds. The other table
  // readers do the same.
  if (uint64_t(count) * 8 > uint64_t(size - 8)) return -1;
  entries.resize(count);
  uint64_t samples = 0, duration = 0;
  for (uint32_t i = 0; i < count; ++i) {
    entries[i] = {BeU32(c.data() + 8 + 8 * i), BeU32(c.data() + 12 + 8 * i)};
    uint64_t delta = entries[i].delta;
    // A last single sample far longer than the average of more than 100
    // before it (a writer's placeholder) counts with that average.
    if (i > 0 && i + 1 == count && entries[i].count == 1 && samples > 100) {
      const uint64_t average = duration / samples;
      // After 200 samples of 3000 ticks, a last one of 90000 counts as 3000, since 3000 is below
      // 9000, and the total is 603000. The entry itself keeps its delta of 90000.
      if (average < delta / 10) delta = average;
    }
    samples += entries[i].count;
    duration += uint64_t(entries[i].count) * delta;
  }
  if (track) {
    track->sample_count = static_cast<uint32_t>(std::min<uint64_t>(samples, UINT32_MAX));
    track->duration = static_cast<int64_t>(duration);
  }
  return 0;
}

void atom_stss::write() {
  entries.clear();
  for (size_t i = 0; i < m_track->samples.size(); ++i)
    if (m_track->samples[i].flags == 1) entries.push_back(static_cast<uint32_t>(i + 1));
  BeWriter w;
  w.Reserve(16 + 4 * entries.size());
  w.BoxHeader("stss");
  w.U32(0);
  w.U32(static_cast<uint32_t>(entries.size()));
  for (uint32_t e : entries) w.U32(e);
  set_own_bytes(w.Take());
}

int atom_stss::read(int64_t size, atom_trak*) {
  std::vector<uint8_t> c;
  if (size < 8 || !ReadContent(m_file, size, c)) return -1;
  const uint32_t count = BeU32(c.data() + 4);
  if (uint64_t(count) * 4 > uint64_t(size - 8)) return -1;
  entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) entries[i] = BeU32(c.data() + 8 + 4 * i);
  return 0;
}

void atom_stsc::write() {
  entries.clear();
  uint32_t previous = 0;
  for (const mp4_write_sample& s : m_track->samples) {
    // Samples with chunk 0 add no chunk entry. atom_stco applies the same test, so both tables
    // describe the same chunks.
    if (s.chunk == 0) continue;
    // An entry holds until the next one: chunks 1, 2 and 3 with 5, 5 and 4 samples give {1, 5} and
    // {3, 4}.
    if (entries.empty() || s.samples_in_chunk != previous) entries.push_back({s.chunk, s.samples_in_chunk});
    previous = s.samples_in_chunk;
  }
  BeWriter w;
  w.Reserve(16 + 12 * entries.size());
  w.BoxHeader("stsc");
  w.U32(0);
  w.U32(static_cast<uint32_t>(entries.size()));
  for (const stsc_entry& e : entries) {
    w.U32(e.first_chunk);
    w.U32(e.samples_per_chunk);
    // Index of the sample description, always the single entry of atom_stsd.
    w.U32(1);
  }
  set_own_bytes(w.Take());
}

int atom_stsc::read(int64_t size, atom_trak*) {
  std::vector<uint8_t> c;
  if (size < 8 || !ReadContent(m_file, size, c)) return -1;
  const uint32_t count = BeU32(c.data() + 4);
  if (uint64_t(count) * 12 > uint64_t(size - 8)) return -1;
  entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) entries[i] = {BeU32(c.data() + 8 + 12 * i), BeU32(c.data() + 12 + 12 * i)};
  return 0;
}

void atom_stsz::write() {
  const auto& samples = m_track->samples;
  // Samples of one common size are stored as that size and a count, without a table.
  bool same = !samples.empty();
  for (const mp4_write_sample& s : samples)
    if (s.size != samples.front().size) {
      same = false;
      break;
    }
  BeWriter w;
  w.Reserve(20 + (same ? 0 : 4 * samples.size()));
  w.BoxHeader("stsz");
  w.U32(0);
  if (same) {
    // A 0 in this field announces a table of sizes. None follows here, so a common size of 0 is
    // written as 1.
    w.U32(std::max<uint32_t>(samples.front().size, 1));
    w.U32(static_cast<uint32_t>(samples.size()));
  } else {
    w.U32(0);
    w.U32(static_cast<uint32_t>(samples.size()));
    for (const mp4_write_sample& s : samples) w.U32(s.size);
  }
  set_own_bytes(w.Take());
}

int atom_stsz::read(int64_t size, atom_trak* track) {
  std::vector<uint8_t> c;
  if (size < 12 || !ReadContent(m_file, size, c)) return -1;
  sample_size = BeU32(c.data() + 4);
  sample_count = BeU32(c.data() + 8);
  // With a common size no table is read and sizes stays empty, so users of this box must look at
  // sample_size first.
  if (sample_size == 0) {
    if (uint64_t(sample_count) * 4 > uint64_t(size - 12)) return -1;
    sizes.resize(sample_count);
    for (uint32_t i = 0; i < sample_count; ++i) sizes[i] = BeU32(c.data() + 12 + 4 * i);
  }
  // atom_stts sets the same field. Children are read in file order, so the later box decides.
  if (track) track->sample_count = sample_count;
  return 0;
}

void atom_stco::write() {
  const auto& samples = m_track->samples;
  // Looks at the last sample only and so relies on positions that never decrease. One position of
  // 4 GiB or more makes all entries 64 bits wide.
  const bool wide = !samples.empty() && uint64_t(samples.back().pos) >= (uint64_t(1) << 32);
  // Must precede BoxHeader(), which takes m_type.
  set_type(wide ? "co64" : "stco");
  entries.clear();
  for (const mp4_write_sample& s : samples)
    if (s.chunk != 0) entries.push_back(static_cast<uint64_t>(s.pos));
  BeWriter w;
  w.Reserve(16 + (wide ? 8 : 4) * entries.size());
  w.BoxHeader(m_type);
  w.U32(0);
  w.U32(static_cast<uint32_t>(entries.size()));
  for (uint64_t e : entries) {
    if (wide)
      w.U64(e);
    else
      w.U32(static_cast<uint32_t>(e));
  }
  set_own_bytes(w.Take());
}

int atom_stco::read(int64_t size, atom_trak*) {
  // The type that MakeBox() passed in decides the entry width.
  const bool wide = is_type("co64");
  const size_t width = wide ? 8 : 4;
  std::vector<uint8_t> c;
  if (size < 8 || !ReadContent(m_file, size, c)) return -1;
  const uint32_t count = BeU32(c.data() + 4);
  if (uint64_t(count) * width > uint64_t(size - 8)) return -1;
  entries.resize(count);
  for (uint32_t i = 0; i < count; ++i)
    entries[i] = wide ? BeU64(c.data() + 8 + 8 * i) : BeU32(c.data() + 8 + 4 * i);
  return 0;
}

// The content starts with a part count, and the parts begin at byte 8. Each has a 24-byte header,
// with the track ID at 0 and the record length at 8, followed by its records. Content under 8
// bytes is accepted as having no parts, and so is zero-filled padding, whose count is 0.
int atom_free::read(int64_t size, atom_trak*) {
  std::vector<uint8_t> c;
  if (size < 8 || !ReadContent(m_file, size, c)) return size < 8 ? 0 : -1;
  const uint32_t count = BeU32(c.data());
  size_t at = 8;
  for (uint32_t i = 0; i < count; ++i) {
    // at never passes the end of c, so the unsigned subtraction cannot wrap. A count too large for
    // the content fails here after the parts that fit, which stay in the list.
    if (c.size() - at < 24) return -1;
    const uint32_t trackId = BeU32(c.data() + at);
    const uint32_t length = BeU32(c.data() + at + 8);
    at += 24;
    if (c.size() - at < length) return -1;
    parts.push_back({trackId, std::vector<uint8_t>(c.begin() + static_cast<ptrdiff_t>(at),
                                                   c.begin() + static_cast<ptrdiff_t>(at + length))});
    at += length;
  }
  return 0;
}

}  // namespace qvmp4
