/*
 * Turns frames into an MP4 file while recording and completes its tables at the end. WriteFrame()
 * picks the track, appends the sample bytes to m_run and books size, timing and stored header in
 * the track; flush_run() then fixes the file positions and writes the run behind its recovery
 * block. close() writes the movie box behind the media data, patches the mdat size and appends the
 * private box. recover() sends the samples found in an unfinished file through the same accounting
 * and ends in close(). A failed write sets m_failed, which holds until reset().
 */
#include "sdk/play/record/mp4/Mp4Muxer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/QvLog.h"
#include "sdk/play/record/mp4/BeBytes.h"
#include "sdk/play/record/mp4/Mp4Journal.h"
#include "sdk/play/record/mp4/NalFraming.h"

namespace qvmp4 {

namespace {

// The first key frame is kept (up to this size) for the configuration record.
constexpr size_t kKeyFrameCopyBytes = 65536;
// The private box declares its size in 32 bits.
constexpr uint64_t kMaxPrivateBoxBytes = 0xFFFFFFFFu;
// A video frame ends its run, which goes to the kernel at once: a writer
// killed after its call returned loses no picture. Sound alone (a stream
// without video, or the sound behind the last picture) is written once the
// run spans this much media time (or this long on the monotonic clock), or
// holds this many bytes.
constexpr uint64_t kRunMaxSpanUs = 500000;
constexpr size_t kRunMaxBytes = 4u << 20;

}  // namespace

// The result of close() is lost here; a caller that must know whether the file was finished calls
// close() itself.
mp4_muxer::~mp4_muxer() { close(); }

int mp4_muxer::open(const char* path) {
  close();
  return m_file.open(path, false);
}

// The raw box and track pointers lead into the tree that m_root owns, so they are cleared together
// with it. The run members hold track pointers as well, hence the run is emptied here too.
void mp4_muxer::reset() {
  m_root.reset();
  m_moov = nullptr;
  m_mvhd = nullptr;
  m_mdat = nullptr;
  m_video = nullptr;
  m_audio = nullptr;
  m_videoTimescale = 90000;
  m_audioTimescale = 0;
  m_videoClock.Reset();
  m_audioClock.Reset();
  m_videoFallback = 3600;
  m_audioFallback = 0;
  m_h264 = true;
  m_nextTrackId = 1;
  m_g726ToPcm = false;
  // Has to come before the state is overwritten on the next line.
  g726_release(&m_g726);
  m_g726 = g726_state_t{};
  m_pcm.clear();
  m_pcm.shrink_to_fit();
  m_audioBytes.clear();
  m_audioBytes.shrink_to_fit();
  m_failed = false;
  m_run.clear();
  m_run.shrink_to_fit();
  m_runMembers.clear();
  m_runFirstTime = 0;
  m_runStartMs = 0;
}

// Takes effect once per file, with the first track. ftyp and the mdat start go out ahead of the
// first sample, so media data can grow behind them while the movie box is still unknown.
void mp4_muxer::build_root_atom() {
  if (m_root) return;
  m_root = std::make_unique<atom_basic>(&m_file);
  atom_ftyp* ftyp = m_root->add<atom_ftyp>(m_h264);
  m_mdat = m_root->add<atom_mdat>();
  if (ftyp->write_to_file() != 0 || m_mdat->write_to_file() != 0) m_failed = true;
}

// Boxes are added in file order: moov behind ftyp and mdat, mvhd ahead of the tracks. Ids count
// from 1 in the order the tracks appear.
atom_trak* mp4_muxer::new_track(int kind) {
  build_root_atom();
  if (!m_moov) m_moov = m_root->add<atom_moov>();
  if (!m_mvhd) m_mvhd = m_moov->add<atom_mvhd>();
  auto* track = m_moov->add<atom_trak>();
  track->kind = kind;
  track->track_id = m_nextTrackId++;
  return track;
}

void mp4_muxer::add_video_track(uint32_t timescale, uint16_t width, uint16_t height, uint8_t encodeType,
                                uint8_t frameRate) {
  m_videoTimescale = timescale;
  // Set before new_track(), which may write ftyp from it.
  m_h264 = !QVIsH265Encode(encodeType);
  // Ticks per frame, rounded to the nearest: 11 frames a second give (90000 + 5) / 11 = 8182. A
  // rate of 0 counts as 25, which is 3600 ticks.
  m_videoFallback = frameRate ? (timescale + frameRate / 2) / frameRate : timescale / 25;
  m_video = new_track(QV_TRAK_VIDEO);
  m_video->codec_kind = encodeType;
  m_video->timescale = timescale;
  m_video->width = width;
  m_video->height = height;
}

void mp4_muxer::add_audio_track(uint32_t sampleRate, uint8_t channels, uint8_t bits, uint8_t encodeType) {
  // Must not be 0, because close() divides by the timescale.
  m_audioTimescale = sampleRate ? sampleRate : 8000;
  m_audio = new_track(QV_TRAK_AUDIO);
  m_audio->timescale = m_audioTimescale;
  m_audio->channels = channels;
  m_audio->bits_per_sample = bits;
  if (QVIsG726LsbFirst(encodeType)) {
    // Decoded to 16-bit PCM: no player knows this packing under a sample entry.
    m_g726ToPcm = g726_init(&m_g726, QVG726CodeBits(encodeType) * 8000, 0, kG726PackedLsbFirst) != nullptr;
    // The entry describes the decoded sound, so 16 bits replace whatever the frame header said.
    m_audio->codec_kind = kMp4AudioPcm;
    m_audio->bits_per_sample = 16;
  } else if (QVG726CodeBits(encodeType) != 0) {
    // Kept as it is, under the entry players decode as G.726; its sample
    // size field carries the code word size.
    m_audio->codec_kind = kMp4AudioG726;
    m_audio->bits_per_sample = static_cast<uint16_t>(QVG726CodeBits(encodeType));
  } else {
    m_audio->codec_kind = encodeType;
  }
}

int mp4_muxer::WriteFrame(const uint8_t* frame, uint32_t size) {
  if (!m_file.is_open() || m_failed || !frame || size < kQVFrameHeadSize) return -1;
  QVFrameHead head;
  // Copied out, since the caller's buffer need not be aligned for the struct.
  std::memcpy(&head, frame, sizeof head);
  // Added in 64 bits: a FrameSize of 0xFFFFFFF0 plus 40 would wrap to 24 in 32 bits and pass the
  // check.
  if (uint64_t(head.FrameSize) + kQVFrameHeadSize > size) return -1;
  return write_sample(track_for(head), head, frame + kQVFrameHeadSize);
}

// Judges a sample's length from its stored bytes, for frames whose times do not help. A tick is
// one sample per channel: 320 bytes of 16-bit mono PCM, 160 bytes of mono A-law and 80 bytes of
// 4-bit G.726 each give 160. Other codecs get a fixed 40 ms.
int64_t mp4_muxer::audio_fallback_ticks(const QVFrameHead& head, uint32_t sampleBytes) const {
  const uint32_t channels = head.AudioHead.Channels ? head.AudioHead.Channels : 1;
  if (m_g726ToPcm || m_audio->codec_kind == kMp4AudioPcm) return sampleBytes / 2 / channels;
  if (m_audio->codec_kind == kMp4AudioAlaw || m_audio->codec_kind == kMp4AudioUlaw) return sampleBytes / channels;
  if (m_audio->codec_kind == kMp4AudioG726) return uint64_t(sampleBytes) * 8 / m_audio->bits_per_sample;
  return m_audioTimescale / 25;
}

// Works in stages: strip the pack heads, decode if needed, append. data and length name the result
// of the latest stage, so a frame that needs no change is copied straight from the payload to the
// run.
uint32_t mp4_muxer::append_audio_bytes(const QVFrameHead& head, const uint8_t* payload) {
  const uint32_t frameSize = head.FrameSize;
  const uint32_t packLen = head.AudioHead.PackLen;
  const uint8_t* data = payload;
  size_t length = frameSize;
  // The 4-byte pack heads are transport framing, not sound: they are left
  // out of the sample (the reader puts them back from the stored header).
  if (packLen > 4 && frameSize >= packLen && frameSize % packLen == 0 &&
      QVAudioHasPacketPrefix(payload, frameSize, static_cast<uint16_t>(packLen))) {
    m_audioBytes.clear();
    // With a PackLen of 164, a 328-byte frame takes two turns of 160 bytes each and becomes a
    // 320-byte sample.
    for (uint32_t at = 0; at < frameSize; at += packLen)
      m_audioBytes.insert(m_audioBytes.end(), payload + at + 4, payload + at + packLen);
    data = m_audioBytes.data();
    length = m_audioBytes.size();
  } else if (frameSize >= 4 && payload[0] == 0 && payload[1] == 1 && LeU16(payload + 2) == (frameSize - 4) / 2) {
    // One head for the whole frame, recognised by its count of 16-bit words: a 164-byte frame has
    // to say 80.
    data = payload + 4;
    length = frameSize - 4;
  }
  if (m_g726ToPcm) {
    // 160 bytes of 2-bit codes make 640 samples. The two places on top leave room for a code
    // completed with bits left over from the frame before.
    m_pcm.resize(length * 8 / static_cast<size_t>(m_g726.code_size) + 2);
    // The codec counts in int: a huge frame goes through in pieces (leftover
    // bits carry over in the state).
    constexpr size_t kPieceBytes = 1u << 20;
    size_t samples = 0;
    for (size_t at = 0; at < length; at += kPieceBytes) {
      const int piece = static_cast<int>(std::min(kPieceBytes, length - at));
      samples += static_cast<size_t>(g726_decode(&m_g726, m_pcm.data() + samples, data + at, piece));
    }
    data = reinterpret_cast<const uint8_t*>(m_pcm.data());
    length = samples * 2;  // host order is little-endian, as the PCM entry wants
  }
  m_run.insert(m_run.end(), data, data + length);
  return static_cast<uint32_t>(length);
}

// A track is created by the first frame of its kind and keeps that frame's format; later headers
// do not change it. A frame type other than audio counts as video.
atom_trak* mp4_muxer::track_for(const QVFrameHead& head) {
  if (head.FrameType == kQVFrameA) {
    if (!m_audio)
      add_audio_track(head.AudioHead.SampleRate, head.AudioHead.Channels, head.AudioHead.BitsPerSample,
                      head.EncodeType);
    return m_audio;
  }
  if (!m_video)
    add_video_track(90000, head.VideoHead.Width, head.VideoHead.Height, head.EncodeType, head.VideoHead.FrameRate);
  return m_video;
}

// Keeps samples and private_data in step: the record of sample i starts at i x 48, which
// flush_run() and drop_lost_samples() rely on. pos is an offset in the run when write_sample()
// calls, and a file offset when recover() does.
void mp4_muxer::account_sample(atom_trak* track, const QVFrameHead& head, const uint8_t* record, int64_t pos,
                               uint32_t size, const uint8_t* annexB, size_t annexBLen) {
  const bool audio = track->kind == QV_TRAK_AUDIO;
  SampleClock& clock = audio ? m_audioClock : m_videoClock;
  int64_t fallback = m_videoFallback;
  if (audio) fallback = m_audioFallback = std::max<int64_t>(audio_fallback_ticks(head, size), 1);
  // The clock answers for the sample before this one. The new sample's own duration stays 0 until
  // the next frame of the track arrives or finish_durations() fills it in.
  const int64_t previous = clock.Advance(head.Time, track->timescale, fallback);
  if (previous >= 0 && !track->samples.empty()) {
    track->samples.back().duration = previous;
    track->duration += previous;
  }

  mp4_write_sample sample{pos, 0, size, 0, 0, 1, 2};
  if (!audio && head.FrameType == kQVFrameI) {
    sample.flags = 1;
    ++track->key_count;
    if (track->first_key_frame.empty() && annexB && QVIsAnnexBEncode(head.EncodeType)) {
      // A key frame of 70000 bytes is copied up to 65536 and marked as cut, because its last unit
      // may then be incomplete.
      const size_t copy = std::min<size_t>(annexBLen, kKeyFrameCopyBytes);
      track->first_key_frame.assign(annexB, annexB + copy);
      track->first_key_frame_cut = copy < annexBLen;
    }
  }
  // Room grows to twice the count plus 2048, so that a long recording seldom moves its tables.
  if (track->samples.size() == track->samples.capacity()) track->samples.reserve(track->samples.size() * 2 + 2048);
  track->samples.push_back(sample);
  track->total_bytes += size;
  if (track->private_data.size() + kPrivateRecordBytes > track->private_data.capacity())
    track->private_data.reserve(track->private_data.size() * 2 + 2048 * kPrivateRecordBytes);
  track->private_data.insert(track->private_data.end(), record, record + kPrivateRecordBytes);
}

int mp4_muxer::write_sample(atom_trak* track, const QVFrameHead& head, const uint8_t* payload) {
  // 16 bytes are the head of the private box and 48 the heads of two tracks, counted even while
  // one is missing. Refusing the frame before anything is stored keeps the total that
  // write_free_tag() computes within 32 bits.
  const uint64_t privateBytes = (m_video ? m_video->private_data.size() : 0) + (m_audio ? m_audio->private_data.size() : 0);
  if (16 + 48 + privateBytes + kPrivateRecordBytes > kMaxPrivateBoxBytes) {
    QvLogWrite(QV_LOG_ERROR, "mp4 record file: the file cannot take more frames");
    return -1;
  }
  if (m_failed || m_file.Failed()) {
    m_failed = true;
    return -1;
  }
  const bool audio = track->kind == QV_TRAK_AUDIO;
  // Until the run is written, a sample's position is its offset in the run.
  const int64_t runOffset = static_cast<int64_t>(m_run.size());
  uint32_t size = 0;
  if (audio) {
    size = append_audio_bytes(head, payload);
  } else if (QVIsAnnexBEncode(head.EncodeType)) {
    size = static_cast<uint32_t>(avc_parse_nal_units_to(payload, head.FrameSize, m_run));
  } else {
    m_run.insert(m_run.end(), payload, payload + head.FrameSize);
    size = head.FrameSize;
  }

  uint8_t record[kPrivateRecordBytes] = {};
  QVFrameHead stored = head;
  if (audio && m_g726ToPcm) {
    // The stored header has to describe the PCM that is in the file, since recover() chooses the
    // track format from it. The payload part of the record stays zero in this case.
    stored.EncodeType = 0;
    stored.FrameSize = size;
    stored.AudioHead.PackLen = static_cast<uint16_t>(std::min<uint32_t>(size, 0xFFFF));
    stored.AudioHead.BitsPerSample = 16;
  } else {
    // A payload shorter than 8 bytes leaves the rest of the record zero.
    std::memcpy(record + kQVFrameHeadSize, payload, std::min<uint32_t>(head.FrameSize, 8));
  }
  std::memcpy(record, &stored, sizeof stored);
  if (m_runMembers.empty()) {
    m_runFirstTime = head.Time;
    m_runStartMs = QvClockNowMs();
  }
  // Comes before the sample joins the run: flush_run() looks up size and record through the index,
  // which is valid once the track holds the sample.
  account_sample(track, head, record, runOffset, size, payload, head.FrameSize);
  m_runMembers.push_back({track, track->samples.size() - 1});
  if ((!audio || run_is_due(head.Time)) && flush_run() != 0) {
    QvLogWrite(QV_LOG_ERROR, "mp4 record file: write failed");
    return -1;
  }
  return 0;
}

// Asked after the sample has joined the run, so the last frame may carry the run past
// kRunMaxBytes, while the entry count ends at 2048. A run begun at 1,000,000 µs is due with sound
// at 1,500,000. The first comparison also keeps the unsigned subtraction from wrapping when time
// jumps back.
bool mp4_muxer::run_is_due(uint64_t timeUs) const {
  if (m_runMembers.size() >= kJournalMaxEntries || m_run.size() >= kRunMaxBytes) return true;
  // Media time decides while it moves forward; the monotonic clock covers a
  // stream whose times stand still or jump back.
  if (timeUs >= m_runFirstTime && timeUs - m_runFirstTime >= kRunMaxSpanUs) return true;
  return QvClockNowMs() - m_runStartMs >= kRunMaxSpanUs / 1000;
}

// Turns run offsets into file positions. For two samples at file offset 1000 the block takes 24 +
// 2 x 52 = 128 bytes, so the data starts at 1128 and a sample at run offset 300 lands at 1428.
int mp4_muxer::flush_run() {
  if (m_runMembers.empty()) return m_failed ? -1 : 0;
  const int64_t blockAt = m_file.ftell();
  std::vector<JournalEntry> entries;
  entries.reserve(m_runMembers.size());
  // The entries point into private_data, so no record may be added to a track until the block is
  // built.
  for (const RunMember& m : m_runMembers)
    entries.push_back({m.track->samples[m.index].size, m.track->private_data.data() + m.index * kPrivateRecordBytes});
  const std::vector<uint8_t> block = BuildJournalBlock(blockAt, entries);
  const int64_t dataAt = blockAt + static_cast<int64_t>(block.size());
  // Done ahead of the write and kept if it fails, because drop_lost_samples() compares these
  // positions with the bytes on disk.
  for (const RunMember& m : m_runMembers) m.track->samples[m.index].pos += dataAt;
  const bool ok = m_file.write(block.data(), block.size()) >= 0 &&
                  (m_run.empty() || m_file.write(m_run.data(), m_run.size()) >= 0) && m_file.flush() == 0;
  m_run.clear();
  m_runMembers.clear();
  if (!ok) m_failed = true;
  return ok ? 0 : -1;
}

// Goes back from the newest sample, as positions grow along a track, and stops at the first whose
// bytes are complete. With 5000 durable bytes, 300 bytes at 4800 are dropped and 300 at 4500 stay.
// Each step undoes what account_sample() added, record included.
void mp4_muxer::drop_lost_samples(atom_trak* track) {
  if (!track) return;
  const int64_t durable = m_file.DurableBytes();
  while (!track->samples.empty() && track->samples.back().pos + int64_t(track->samples.back().size) > durable) {
    const mp4_write_sample& last = track->samples.back();
    track->total_bytes -= last.size;
    track->duration -= last.duration;
    if (last.flags == 1) --track->key_count;
    track->samples.pop_back();
    track->private_data.resize(track->private_data.size() - kPrivateRecordBytes);
  }
}

// A last sample that already has a duration is left alone: it got one from a successor that
// drop_lost_samples() has since removed.
void mp4_muxer::finish_durations(atom_trak* track, SampleClock& clock, int64_t fallback) {
  if (!track || track->samples.empty() || track->samples.back().duration != 0) return;
  const int64_t last = clock.LastDuration(fallback > 0 ? fallback : 1);
  track->samples.back().duration = last;
  track->duration += last;
}

// Called once counts, durations and chunks are final.
void mp4_muxer::build_track_boxes(atom_trak* track) {
  const bool video = track->kind == QV_TRAK_VIDEO;
  track->add<atom_tkhd>(track);
  auto* mdia = track->add<atom_mdia>();
  mdia->add<atom_mdhd>(track);
  mdia->add<atom_hdlr>(track);
  auto* minf = mdia->add<atom_minf>();
  if (video)
    minf->add<atom_vmhd>();
  else
    minf->add<atom_smhd>();
  minf->add<atom_dinf>()->add<atom_dref>();
  auto* stbl = minf->add<atom_stbl>();
  auto* stsd = stbl->add<atom_stsd>();
  if (video) {
    auto* entry = stsd->add<atom_video>(m_h264 ? "avc1" : "hvc1", track);
    if (m_h264)
      entry->add<atom_avcC>(track);
    else
      entry->add<atom_hvcC>(track);
  } else {
    stsd->add<atom_audio>(track);
  }
  stbl->add<atom_stts>(track);
  // Without this table players take each sample as a sync point, so it is left out when the whole
  // track is key frames.
  if (video && track->key_count > 0 && track->key_count < track->samples.size()) stbl->add<atom_stss>(track);
  stbl->add<atom_stsc>(track);
  stbl->add<atom_stsz>(track);
  stbl->add<atom_stco>(track);
}

int mp4_muxer::write_free_tag() {
  std::vector<atom_trak*> tracks;
  for (atom_trak* t : {m_video, m_audio})
    if (t && !t->private_data.empty()) tracks.push_back(t);
  if (tracks.empty()) return 0;
  // The size goes out ahead of the content, so it is worked out first: tracks with 10 and 20
  // records give 16 + 2 x 24 + 30 x 48 = 1504.
  uint64_t total = 16 + 24 * tracks.size();
  for (atom_trak* t : tracks) total += t->private_data.size();
  BeWriter w;
  w.U32(static_cast<uint32_t>(total));
  w.FourCC("free");
  w.U32(static_cast<uint32_t>(tracks.size()));
  w.U32(0);
  if (m_file.write(w.Data().data(), w.Size()) < 0) return -1;
  for (atom_trak* t : tracks) {
    BeWriter part;
    part.U32(t->track_id);
    part.U32(static_cast<uint32_t>(t->samples.size()));
    part.U32(static_cast<uint32_t>(t->private_data.size()));
    part.U32(0);
    // The offset of this 24-byte track head itself, since none of it has been written at this
    // point.
    part.U64(static_cast<uint64_t>(m_file.ftell()));
    if (m_file.write(part.Data().data(), part.Size()) < 0 ||
        m_file.write(t->private_data.data(), t->private_data.size()) < 0)
      return -1;
  }
  return 0;
}

// The order is binding: the last run goes out before the movie box, lost samples leave before
// durations and tables are made, and the private box follows the movie box. A failure is kept in
// rc while the remaining steps still run, so the samples that did reach the disk stay playable.
int mp4_muxer::close() {
  if (!m_file.is_open()) {
    reset();
    return 0;
  }
  int rc = 0;
  // No tree exists if no frame was taken; the file is then just closed.
  if (m_root) {
    if (!m_failed) flush_run();
    if (m_failed || m_file.Failed()) {
      // Keep what reached the disk: samples past it are dropped, and the
      // movie box goes where the data ends.
      rc = -1;
      m_file.flush();
      drop_lost_samples(m_video);
      drop_lost_samples(m_audio);
      int64_t end = m_mdat ? m_mdat->offset + 16 : 0;
      // The tracks share the media data, so the one reaching furthest decides where it ends. With
      // no sample left, the end is just behind the 16 bytes of the empty "free" box and the mdat
      // header.
      for (atom_trak* t : {m_video, m_audio})
        if (t && !t->samples.empty()) end = std::max<int64_t>(end, t->samples.back().pos + t->samples.back().size);
      m_file.resume_at(end);
    }
    finish_durations(m_video, m_videoClock, m_videoFallback);
    finish_durations(m_audio, m_audioClock, m_audioFallback);
    int64_t movieMs = 0;
    for (atom_trak* t : {m_video, m_audio}) {
      if (!t) continue;
      if (t->samples.empty()) {
        // The pointer is cleared along with the box, because write_free_tag() reads m_video and
        // m_audio later.
        m_moov->remove_child(t);
        if (t == m_video) m_video = nullptr;
        if (t == m_audio) m_audio = nullptr;
        continue;
      }
      t->build_chunks_write();
      build_track_boxes(t);
      // Rounded up so the movie is not shorter than a track: 90001 ticks at 90 kHz give 1001 ms.
      movieMs = std::max(movieMs, av_rescale_rnd(t->duration, 1000, t->timescale, AV_ROUND_UP));
    }
    if (m_mvhd) {
      m_mvhd->duration_ms = movieMs;
      m_mvhd->next_track_id = m_nextTrackId;
    }
    m_root->write();
    m_root->update_size();
    // The media data: every run with its recovery block, up to the movie box.
    const int64_t mediaEnd = m_file.ftell();
    if (m_root->write_to_file() != 0) rc = -1;
    // mediaEnd was taken before the movie box moved the file position. With m_mdat at offset 32
    // and media ending at 100048, the media data counts 100000 bytes.
    if (!m_mdat || mediaEnd < m_mdat->offset + 16 ||
        m_mdat->update_file_size(static_cast<uint64_t>(mediaEnd - (m_mdat->offset + 16))) != 0)
      rc = -1;
    if (write_free_tag() != 0) rc = -1;
  }
  if (m_file.close() != 0) rc = -1;
  reset();
  return rc;
}

// Rebuilds the state the writer had after its last intact run and leaves the finish to close().
// The file is not altered until at least one sample has been found.
int mp4_muxer::recover(const char* path) {
  close();
  if (m_file.open_update(path) != 0) return -1;
  const int64_t fileSize = m_file.size();
  Mp4FileStart start;
  std::vector<JournalSample> found;
  int64_t end = 0;
  if (fileSize > 0 && ReadMp4FileStart(m_file, fileSize, &start))
    ScanJournal(m_file, start.dataStart, fileSize, found, &end);
  if (found.empty()) {
    m_file.close();
    return -1;
  }
  // The box tree of the writer as it stood: "ftyp" and the mdat start are
  // on disk already.
  m_root = std::make_unique<atom_basic>(&m_file);
  atom_ftyp* ftyp = m_root->add<atom_ftyp>(true);
  // Marked as written so that the root does not put these two boxes out a second time.
  ftyp->written = true;
  m_mdat = m_root->add<atom_mdat>();
  m_mdat->offset = start.mdatStart;
  m_mdat->written = true;
  std::vector<uint8_t> keyFrame;
  for (const JournalSample& s : found) {
    QVFrameHead head;
    std::memcpy(&head, s.record, sizeof head);
    atom_trak* track = track_for(head);
    const uint8_t* annexB = nullptr;
    size_t annexBLen = 0;
    if (track == m_video && head.FrameType == kQVFrameI && track->first_key_frame.empty() &&
        QVIsAnnexBEncode(head.EncodeType)) {
      // The file holds length prefixes, while account_sample() expects Annex B. Both prefixes take
      // 4 bytes, so the sample size is room enough.
      keyFrame.resize(s.size);
      if (m_file.fseek(s.pos, SEEK_SET) == 0) {
        const int64_t n = ff_avc_unparse_nal_units(keyFrame.data(), s.size, &m_file);
        if (n > 0) {
          annexB = keyFrame.data();
          annexBLen = static_cast<size_t>(n);
        }
      }
    }
    account_sample(track, head, s.record, s.pos, s.size, annexB, annexBLen);
  }
  // Cuts the file behind the last sample taken and sets the position there for the movie box; the
  // key frame read above may have moved it.
  if (m_file.resume_at(end) != 0) {
    reset();
    m_file.close();
    return -1;
  }
  // No run is pending, so flush_run() returns at once and close() goes on to the tables.
  return close();
}

}  // namespace qvmp4
