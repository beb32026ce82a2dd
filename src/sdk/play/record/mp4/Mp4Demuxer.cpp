#include "sdk/play/record/mp4/Mp4Demuxer.h"

#include <algorithm>
#include <cstring>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/mp4/NalFraming.h"

namespace qvmp4 {

namespace {

// The tag may start at any offset, aligned or not. Fewer than 4 bytes give false.
bool Contains(const uint8_t* data, size_t size, const char* tag) {
  for (size_t i = 0; i + 4 <= size; ++i)
    if (std::memcmp(data + i, tag, 4) == 0) return true;
  return false;
}

// Copied out rather than cast, since raw record bytes need not be aligned for the struct. The
// index must be below sample_count, which do_after_read_all limits to the records present.
QVFrameHead StoredHead(const atom_trak* track, size_t index) {
  QVFrameHead head;
  std::memcpy(&head, track->stored_record(index), sizeof head);
  return head;
}

bool IsKeyType(uint8_t type) { return type == kQVFrameI || type == kQVFrameV; }

// Index of the first sample that starts at or after pos, or -1.
int64_t FirstSampleFrom(const atom_trak* track, uint64_t pos) {
  if (!track) return -1;
  const auto& t = track->table;
  // The binary search needs the table in ascending pos order. It ends at sample_count, not at the
  // end of the table, because the count may have been lowered to the number of stored headers.
  auto it = std::lower_bound(t.begin(), t.begin() + track->sample_count, pos,
                             [](const mp4_read_sample& s, uint64_t p) { return s.pos < p; });
  return it == t.begin() + track->sample_count ? -1 : it - t.begin();
}

// Sample index starting exactly at pos, or -1.
int64_t FindSample(const atom_trak* track, uint64_t pos) {
  // Unlike FirstSampleFrom this needs a track that is not null; ReadFrame checks that before
  // calling.
  const auto& t = track->table;
  auto it = std::lower_bound(t.begin(), t.begin() + track->sample_count, pos,
                             [](const mp4_read_sample& s, uint64_t p) { return s.pos < p; });
  if (it == t.begin() + track->sample_count || it->pos != pos) return -1;
  return it - t.begin();
}

}  // namespace

mp4_demuxer::~mp4_demuxer() { close(); }

// Also used by open, both before it starts and after a failure, so a failed open leaves the same
// state as a fresh object. m_firstFrame at 1 means that no decode-only mark is due.
void mp4_demuxer::close() {
  m_root.reset();
  m_video = nullptr;
  m_audio = nullptr;
  m_firstFrame = 1;
  m_pending = 0;
  m_pos = 0;
  m_fileSize = 0;
  m_file.close();
}

int mp4_demuxer::open(const char* path) {
  close();
  int rc = m_file.open(path, true);
  if (rc != 0) return rc;
  rc = get_mp4_file_type();
  m_fileSize = m_file.size();
  if (rc == 0) {
    m_root = std::make_unique<atom_basic>(&m_file);
    if (read_atom_tag(m_root.get(), &m_file, m_fileSize, nullptr) != 0)
      rc = -1;
    else
      rc = do_after_read_all();
  }
  if (rc != 0) close();
  return rc;
}

// Looks only at the first and last 64 bytes. A file shorter than that fails the first read and
// gives -6. The other maker's tag is tested first, so such a file gives -5 whatever its end holds.
int mp4_demuxer::get_mp4_file_type() {
  uint8_t bytes[64];
  int rc = 0;
  if (m_file.fseek(0, SEEK_SET) != 0 || m_file.read(bytes, sizeof bytes) != 1) {
    rc = -6;
  } else if (Contains(bytes, sizeof bytes, "IMKH")) {
    rc = -5;
  } else if (m_file.fseek(-64, SEEK_END) != 0 || m_file.read(bytes, sizeof bytes) != 1 ||
             !Contains(bytes, sizeof bytes, "QVFm")) {
    rc = -6;
  }
  m_file.fseek(0, SEEK_SET);
  return rc;
}

// Ties the private records to their tracks by track_id, not by order. If several tracks have the
// same kind, the last one is used. Tracks of other kinds are left out, and either video or audio
// may be missing.
int mp4_demuxer::do_after_read_all() {
  auto* privateBox = static_cast<atom_free*>(m_root->find_child_atom("free"));
  if (!privateBox) return -1;
  std::vector<atom_basic*> tracks;
  m_root->find_all_child_atom("trak", tracks);
  for (atom_basic* box : tracks) {
    auto* track = static_cast<atom_trak*>(box);
    if (track->kind == QV_TRAK_VIDEO)
      m_video = track;
    else if (track->kind == QV_TRAK_AUDIO)
      m_audio = track;
    else
      continue;
    for (const atom_free::part& part : privateBox->parts)
      if (part.track_id == track->track_id) track->stored_headers = part.records;
  }
  for (atom_trak* track : {m_video, m_audio}) {
    if (!track) continue;
    if (track->build_chunks_read(m_fileSize) != 0) return -1;
    // Samples without a stored header cannot be returned.
    track->sample_count = static_cast<uint32_t>(
        std::min<size_t>(track->sample_count, track->stored_headers.size() / kPrivateRecordBytes));
    track->next_index = 0;
  }
  // This need not be the start of a sample, as ReadFrame goes on to the first sample at or after
  // the position.
  if (atom_basic* mdat = m_root->find_child_atom("mdat")) m_pos = static_cast<uint64_t>(mdat->offset);
  build_key_index();
  return 0;
}

// Gives each key frame an entry with its own position and the position where decoding has to
// begin.
void mp4_demuxer::build_key_index() {
  if (!m_video) return;
  atom_trak* v = m_video;
  v->key_index.clear();
  size_t keys = 0;
  for (size_t i = 0; i < v->sample_count; ++i)
    if (IsKeyType(StoredHead(v, i).FrameType)) ++keys;
  auto* stss = static_cast<atom_stss*>(v->find_child_atom("stss"));
  if (stss && stss->entries.size() == keys) {
    for (uint32_t number : stss->entries) {
      // stss numbers count from 1, so number 1 is sample 0. Zero and numbers past the last usable
      // sample are skipped.
      if (number == 0 || number > v->sample_count) continue;
      const size_t i = number - 1;
      v->key_index.push_back({StoredHead(v, i).Time, v->table[i].pos, v->table[i].pos, 0});
    }
    return;
  }
  uint64_t lastI = 0;
  for (size_t i = 0; i < v->sample_count; ++i) {
    const QVFrameHead head = StoredHead(v, i);
    if (head.FrameType == kQVFrameI) {
      lastI = v->table[i].pos;
      v->key_index.push_back({head.Time, lastI, lastI, 0});
    } else if (head.FrameType == kQVFrameV) {
      v->key_index.push_back({head.Time, v->table[i].pos, lastI, 0});
    }
  }
}

// The size is checked before the file or the read state is touched, so after -2 the caller can
// repeat the call with a larger buffer and get the same frame.
int mp4_demuxer::ReturnVideo(size_t index, uint8_t* frame, uint32_t* size) {
  const mp4_read_sample& sample = m_video->table[index];
  const uint64_t need = uint64_t(kQVFrameHeadSize) + sample.size;
  if (need > *size) {
    *size = static_cast<uint32_t>(std::min<uint64_t>(need, UINT32_MAX));
    return -2;
  }
  QVFrameHead head = StoredHead(m_video, index);
  uint8_t* payload = frame + kQVFrameHeadSize;
  if (m_file.fseek(static_cast<int64_t>(sample.pos), SEEK_SET) != 0) return -1;
  int64_t produced;
  // Samples of these encodings are stored with length prefixes and are turned back into Annex B
  // here. Other payloads are copied as stored.
  if (QVIsAnnexBEncode(head.EncodeType)) {
    produced = ff_avc_unparse_nal_units(payload, sample.size, &m_file);
  } else {
    produced = (sample.size == 0 || m_file.read(payload, sample.size) == 1) ? int64_t(sample.size) : -1;
  }
  if (produced < 0) return -1;
  // The mark goes on the returned copy of the head and the flag is set back at once, so one
  // request marks one frame.
  if (m_firstFrame == 0) {
    QVMarkDecodeOnly(head);
    m_firstFrame = 1;
  }
  head.FrameSize = static_cast<uint32_t>(produced);  // the bytes that follow
  std::memcpy(frame, &head, sizeof head);
  *size = static_cast<uint32_t>(kQVFrameHeadSize + produced);
  m_video->next_index = index + 1;
  m_pos = sample.pos + sample.size;
  if (m_pending != 0) {
    m_pos = m_pending;
    m_pending = 0;
  }
  return 0;
}

// Rebuilds the pack heads from the 4 bytes kept in the record behind the frame head. If these
// bytes do not fit the sample size, the payload is returned as stored.
int mp4_demuxer::ReturnAudio(size_t index, uint8_t* frame, uint32_t* size) {
  const mp4_read_sample& sample = m_audio->table[index];
  const uint8_t* record = m_audio->stored_record(index);
  QVFrameHead head = StoredHead(m_audio, index);
  // Pack heads the writer left out of the sample: 00 01 and the word count
  // of one pack, before each pack.
  uint32_t packData = 0;
  if (record[kQVFrameHeadSize] == 0 && record[kQVFrameHeadSize + 1] == 1) {
    const uint32_t words = uint32_t(record[kQVFrameHeadSize + 2]) | (uint32_t(record[kQVFrameHeadSize + 3]) << 8);
    // With 160 words a pack has 320 data bytes. A sample of 320 bytes is one pack; a sample of 960
    // bytes is three packs, provided PackLen is 324. The payload then grows from 960 to 972 bytes.
    if (words > 0 && sample.size == 2 * words)
      packData = sample.size;
    else if (words > 0 && head.AudioHead.PackLen == 2 * words + 4 && sample.size % (2 * words) == 0)
      packData = 2 * words;
  }
  const uint64_t packs = packData ? sample.size / packData : 0;
  const uint64_t need = uint64_t(kQVFrameHeadSize) + sample.size + 4 * packs;
  if (need > *size) {
    *size = static_cast<uint32_t>(std::min<uint64_t>(need, UINT32_MAX));
    return -2;
  }
  uint8_t* payload = frame + kQVFrameHeadSize;
  // The data is read in behind room for all the heads, so that the packs can be spread out in the
  // same buffer.
  const size_t headBytes = packs ? 4 : 0;
  if (m_file.fseek(static_cast<int64_t>(sample.pos), SEEK_SET) != 0 ||
      (sample.size && m_file.read(payload + headBytes * packs, sample.size) != 1))
    return -1;
  if (packs) {
    // Move the packs apart from the front and put their heads before them.
    for (uint64_t p = 0; p < packs; ++p) {
      // Going upwards is safe for the data because no pack moves to a higher address. With three
      // packs of 320 bytes the sources are at 12, 332 and 652 and the targets at 4, 328 and 652,
      // so a pack is never written over one still to be moved.
      uint8_t* dst = payload + p * (packData + 4);
      std::memmove(dst + 4, payload + 4 * packs + p * packData, packData);
      std::memcpy(dst, record + kQVFrameHeadSize, 4);
    }
  }
  head.FrameSize = static_cast<uint32_t>(need - kQVFrameHeadSize);
  std::memcpy(frame, &head, sizeof head);
  *size = static_cast<uint32_t>(need);
  m_audio->next_index = index + 1;
  m_pos = sample.pos + sample.size;
  return 0;
}

// Tries the cheapest way first: the sample after the last one returned, then a search for the
// exact position, then the next sample further on. After a seek next_index is out of date, but the
// comparison with m_pos rejects it.
int mp4_demuxer::ReadFrame(uint8_t* frame, uint32_t* size) {
  if (!frame || !size || *size == 0 || !m_root) return -1;
  const uint64_t pos = m_pos;
  if (m_video && m_video->next_index < m_video->sample_count && m_video->table[m_video->next_index].pos == pos)
    return ReturnVideo(m_video->next_index, frame, size);
  if (m_audio && m_audio->next_index < m_audio->sample_count && m_audio->table[m_audio->next_index].pos == pos)
    return ReturnAudio(m_audio->next_index, frame, size);
  if (m_video) {
    const int64_t i = FindSample(m_video, pos);
    if (i >= 0) return ReturnVideo(static_cast<size_t>(i), frame, size);
  }
  if (m_audio) {
    const int64_t i = FindSample(m_audio, pos);
    if (i >= 0) return ReturnAudio(static_cast<size_t>(i), frame, size);
  }
  // Between two runs of samples the media data holds a recovery block:
  // reading goes on with the first sample after it.
  const int64_t v = FirstSampleFrom(m_video, pos);
  const int64_t a = FirstSampleFrom(m_audio, pos);
  // Whichever track has the nearer sample goes first, which keeps the file order.
  if (v >= 0 && (a < 0 || m_video->table[v].pos < m_audio->table[a].pos))
    return ReturnVideo(static_cast<size_t>(v), frame, size);
  if (a >= 0) return ReturnAudio(static_cast<size_t>(a), frame, size);
  return -1;
}

// Besides reporting times this changes the read state, so call it before the first ReadFrame: the
// decode-only mark goes to the next video frame returned.
int mp4_demuxer::GetTimeRange(uint64_t* startUs, uint64_t* endUs) {
  if (!m_video || m_video->sample_count == 0) return -1;
  uint64_t start = StoredHead(m_video, 0).Time;
  if (m_video->sample_count > 1 && StoredHead(m_video, 1).FrameType == kQVFrameV) {
    // The file starts with the reference I frame of a V frame.
    start = StoredHead(m_video, 1).Time;
    if (!m_video->key_index.empty()) m_video->key_index[0].excluded = 1;
    m_firstFrame = 0;
  }
  if (startUs) *startUs = start;
  // This is the time at which the last frame starts; its duration is not added.
  if (endUs) *endUs = StoredHead(m_video, m_video->sample_count - 1).Time;
  return 0;
}

// Counts the same samples that SeekByKeyFrameIndex walks, so the highest index that one finds is
// this count minus 1.
int mp4_demuxer::get_total_key_frame_count() const {
  if (!m_video) return 0;
  int keys = 0;
  for (size_t i = 0; i < m_video->sample_count; ++i)
    if (IsKeyType(StoredHead(m_video, i).FrameType)) ++keys;
  return keys;
}

// Takes the first usable key frame at or after the time, never one before it. With keys at 4000
// and 6000, a seek to 5000 lands on 6000, and a seek to 7000 gives -1 and leaves the position
// alone.
int mp4_demuxer::SeekByTime(uint64_t timeUs) {
  if (!m_video || m_video->key_index.empty()) return -1;
  for (const mp4_key_entry& entry : m_video->key_index) {
    if (entry.excluded || entry.time < timeUs) continue;
    if (entry.ref_pos == entry.pos) {
      m_pos = entry.pos;
      m_pending = 0;
    } else {
      // The reference I frame first (decode-only), then the V frame.
      m_pos = entry.ref_pos;
      m_pending = entry.pos;
      m_firstFrame = 0;
    }
    return 0;
  }
  return -1;
}

int mp4_demuxer::SeekByKeyFrameIndex(int index) {
  if (!m_video || index < 0) return -1;
  int seen = 0;
  for (size_t i = 0; i < m_video->sample_count; ++i) {
    const QVFrameHead head = StoredHead(m_video, i);
    if (!IsKeyType(head.FrameType)) continue;
    if (seen++ == index) return SeekByTime(head.Time);
  }
  return -1;
}

}  // namespace qvmp4
