// Reading side of the AVI functions: header walk, frame tables from idx1 (or
// from the chunks), reference frames, sequential reading with the stored
// frame headers, seeking by the time-stamp table.
#include <algorithm>
#include <cstring>
#include <new>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/AviHeader.h"
#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/LeBytes.h"

namespace {

// Only three characters are compared, so 00db and 00dc both count as video of stream 0; the fourth
// tells key frames from others when the tables are built.
bool IsVideoTag(const avi_t* avi, const uint8_t* tag) { return std::memcmp(tag, avi->videoTag, 3) == 0; }
bool IsAudioTag(const avi_t* avi, const uint8_t* tag) { return std::memcmp(tag, avi->audioTag, 4) == 0; }

// Does a chunk with this tag and size start at offset?
bool ChunkAt(const avi_t* avi, int64_t offset, const char* tag, uint32_t size) {
  uint8_t head[8];
  if (offset < 0 || avi->file.ReadExactAt(offset, head, 8) != 0) return false;
  return std::memcmp(head, tag, 4) == 0 && LeU32(head + 4) == size;
}

void AddVideo(avi_t* avi, int64_t dataOffset, uint32_t size, bool key) {
  avi->video.push_back({dataOffset, size, key, false, -1, -1});
}

void AddAudio(avi_t* avi, int64_t dataOffset, uint32_t size) {
  // Running total of the audio before this chunk: three chunks of 320 bytes get 0, 320 and 640.
  // AVI_set_audio_position relies on this ascending order.
  const int64_t before = avi->audio.empty() ? 0 : avi->audio.back().streamBytes + avi->audio.back().size;
  avi->audio.push_back({dataOffset, size, before});
}

// idx1 offsets may count from the start of the file or from the movi tag. The first video entry is
// tried both ways, and the base that hits a matching chunk serves all entries: with moviStart
// 2048, offset 4 plus base 2044 lands on 2048. Returns false when neither fits or no video entry
// remains.
bool TablesFromIndex(avi_t* avi, const std::vector<avi_index_entry>& index) {
  auto firstVideo = std::find_if(index.begin(), index.end(),
                                 [&](const avi_index_entry& e) { return IsVideoTag(avi, reinterpret_cast<const uint8_t*>(e.tag)); });
  if (firstVideo == index.end()) return false;
  int64_t base;
  if (ChunkAt(avi, firstVideo->offset, firstVideo->tag, firstVideo->size))
    base = 0;
  else if (ChunkAt(avi, int64_t(firstVideo->offset) + avi->moviStart - 4, firstVideo->tag, firstVideo->size))
    base = avi->moviStart - 4;
  else
    return false;
  for (const avi_index_entry& e : index) {
    const auto* tag = reinterpret_cast<const uint8_t*>(e.tag);
    const int64_t data = base + int64_t(e.offset) + 8;
    if (data + int64_t(e.size) > avi->fileSize) continue;  // points past the file
    if (IsVideoTag(avi, tag))
      AddVideo(avi, data, e.size, std::memcmp(tag, avi->videoTag, 4) == 0);
    else if (IsAudioTag(avi, tag))
      AddAudio(avi, data, e.size);
  }
  return !avi->video.empty();
}

// Without a usable idx1: walk the chunks, each followed by its trailer.
void TablesFromChunks(avi_t* avi) {
  // TablesFromIndex may have added entries before it gave up.
  avi->video.clear();
  avi->audio.clear();
  int64_t off = avi->moviStart;
  uint8_t head[8];
  while (off + 8 <= avi->fileSize && avi->file.ReadExactAt(off, head, 8) == 0) {
    if (std::memcmp(head, "LIST", 4) == 0) {
      // Moves past tag, size and list type only, so the chunks inside the list are visited next.
      off += 12;
      continue;
    }
    const uint32_t size = LeU32(head + 4);
    uint32_t trailer;
    if (IsVideoTag(avi, head))
      trailer = kAviVideoTrailerBytes;
    else if (IsAudioTag(avi, head))
      trailer = kAviAudioTrailerBytes;
    else
      break;
    const int64_t data = off + 8;
    if (data + int64_t(size) + trailer > avi->fileSize) break;  // cut short by the end of the file
    if (trailer == kAviVideoTrailerBytes)
      AddVideo(avi, data, size, std::memcmp(head, avi->videoTag, 4) == 0);
    else
      AddAudio(avi, data, size);
    // The declared size leaves out the trailer, so it is added here along with the pad byte: a
    // 101-byte video chunk advances 8 + 101 + 40 + 1 = 150 bytes.
    off = data + int64_t(size) + trailer + ((size + trailer) & 1u);
  }
}

// The frame header is stored right behind the payload. In a plain AVI other bytes follow there,
// hence the tag check; head is meaningful only when this returns true.
bool ReadTrailer(const avi_t* avi, const avi_video_frame& frame, QVFrameHead* head) {
  return avi->file.ReadExactAt(frame.dataOffset + frame.size, head, sizeof *head) == 0 &&
         std::memcmp(head->FrameTag, "QVFm", 4) == 0;
}

}  // namespace

// Walks the top-level chunks for the stream parameters, the start of the media and the index, then
// builds the frame tables and resolves reference frames. The first hdrl, movi and idx1 count. With
// buildIndex 0 the idx1 and the time stamps behind it are left unread, so the tables come from the
// chunks and AVI_seek_by_time has no effect.
avi_t* AVI_open_input_file(const char* path, int buildIndex) {
  avi_t* avi = new (std::nothrow) avi_t;
  if (!avi) {
    AVI_errno = AVI_ERR_NO_MEM;
    return nullptr;
  }
  auto fail = [avi](int code) -> avi_t* {
    AVI_errno = code;
    delete avi;
    return nullptr;
  };
  if (avi->file.Open(path, RecordOpenMode::kRead) != 0) return fail(AVI_ERR_OPEN);
  avi->mode = AviMode::kRead;
  avi->fileSize = avi->file.Size();
  uint8_t riff[12];
  if (avi->file.ReadExactAt(0, riff, 12) != 0) return fail(AVI_ERR_READ);
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "AVI ", 4) != 0) return fail(AVI_ERR_NO_AVI);

  bool hdrl = false, videoFormat = false, movi = false;
  std::vector<avi_index_entry> index;
  bool haveIndex = false;
  int64_t off = 12;
  uint8_t head[12];
  while (off + 8 <= avi->fileSize && avi->file.ReadExactAt(off, head, 8) == 0) {
    const uint32_t size = LeU32(head + 4);
    const int64_t body = off + 8;
    const int64_t available = avi->fileSize - body;
    if (std::memcmp(head, "LIST", 4) == 0 && size >= 4 && available >= 4 &&
        avi->file.ReadExactAt(body, head + 8, 4) == 0) {
      if (std::memcmp(head + 8, "hdrl", 4) == 0 && !hdrl) {
        // Cut to the bytes the file really has, so a damaged size cannot ask for a huge block. The
        // size >= 4 test above keeps the subtraction from wrapping.
        const size_t length = static_cast<size_t>(std::min<int64_t>(size - 4, available - 4));
        std::vector<uint8_t> list(length);
        if (avi->file.ReadExactAt(body + 4, list.data(), length) != 0) return fail(AVI_ERR_READ);
        hdrl = true;
        videoFormat = AviParseHdrl(*avi, list.data(), list.size());
      } else if (std::memcmp(head + 8, "movi", 4) == 0 && !movi) {
        movi = true;
        avi->moviStart = body + 4;
      }
    } else if (std::memcmp(head, "idx1", 4) == 0 && !haveIndex && buildIndex) {
      // A partial entry at the end is dropped: 40 bytes give 2 entries. They are read straight
      // into the structs, which relies on the 16-byte layout and a little-endian host.
      const size_t count = static_cast<size_t>(std::min<int64_t>(size, available)) / sizeof(avi_index_entry);
      index.resize(count);
      if (avi->file.ReadExactAt(body, index.data(), count * sizeof(avi_index_entry)) != 0) return fail(AVI_ERR_READ);
      haveIndex = true;
      // Our time-stamp table follows directly as a JUNK chunk.
      const int64_t next = body + int64_t(size) + (size & 1u);
      uint8_t junk[8];
      if (next + 8 <= avi->fileSize && avi->file.ReadExactAt(next, junk, 8) == 0 && std::memcmp(junk, "JUNK", 4) == 0) {
        const uint32_t junkSize = LeU32(junk + 4);
        const int64_t junkBytes = std::min<int64_t>(int64_t(junkSize) + (junkSize & 1u), avi->fileSize - next - 8);
        // Eight bytes per stamp, any remainder dropped. A failed read costs only the stamps; the
        // file still opens.
        avi->timeStamps.resize(static_cast<size_t>(junkBytes) / 8);
        if (avi->file.ReadExactAt(next + 8, avi->timeStamps.data(), avi->timeStamps.size() * 8) != 0)
          avi->timeStamps.clear();
      }
    }
    off = body + int64_t(size) + (size & 1u);
  }
  if (!hdrl) return fail(AVI_ERR_NO_HDRL);
  if (!movi) return fail(AVI_ERR_NO_MOVI);
  if (!videoFormat || avi->videoFrames == 0) return fail(AVI_ERR_NO_VIDS);

  if (!haveIndex || !TablesFromIndex(avi, index)) TablesFromChunks(avi);
  if (avi->video.empty()) return fail(AVI_ERR_NO_VIDS);
  avi->readPos = avi->moviStart;
  avi->markNextFrame = true;
  avi->beginsWithReference = false;
  AVI_read_ref_frame_info(avi);
  return avi;
}

void AVI_read_ref_frame_info(avi_t* avi) {
  if (!avi) return;
  int64_t lastI = -1;
  uint32_t lastIFrameNo = 0;
  QVFrameHead head;
  for (size_t i = 0; i < avi->video.size(); ++i) {
    avi_video_frame& frame = avi->video[i];
    frame.leadingReference = false;
    if (ReadTrailer(avi, frame, &head)) {
      if (head.FrameType == kQVFrameI) {
        lastI = static_cast<int64_t>(i);
        lastIFrameNo = head.FrameNo;
      } else if (head.FrameType == kQVFrameV) {
        frame.key = true;
        if (i == 1 && head.FrameNo >= lastIFrameNo && head.FrameNo - lastIFrameNo >= 2) {
          avi->video[0].leadingReference = true;
          avi->markNextFrame = false;
          avi->beginsWithReference = true;
        }
      }
    }
    frame.refIndex = lastI;
    frame.refDataOffset = lastI >= 0 ? avi->video[static_cast<size_t>(lastI)].dataOffset : -1;
  }
}

// Delivers frames in file order from readPos, moving the stored header from behind the payload to
// the front of the buffer. readPos passes a frame only once it has been delivered, so after -1 or
// -2 the caller can ask for the same frame again with a larger buffer.
int AVI_read_data(avi_t* avi, uint8_t* buffer, long capacity, long* needed) {
  if (!avi || !buffer) return -3;
  if (avi->mode != AviMode::kRead) return 0;
  uint8_t head[8];
  for (;;) {
    if (avi->file.ReadExactAt(avi->readPos, head, 8) != 0) return 0;
    const uint32_t size = LeU32(head + 4);
    if (std::memcmp(head, "LIST", 4) == 0) {
      avi->readPos += 12;
      continue;
    }
    const bool video = IsVideoTag(avi, head);
    if (!video && !IsAudioTag(avi, head)) {
      avi->readPos += 8 + int64_t(size) + (size & 1u);
      continue;
    }
    const int64_t data = avi->readPos + 8;
    const uint32_t pad = size & 1u;  // (size + 40) and (size + 48) share their parity
    // A chunk is believed only when it and its trailer lie within the file
    // (a chunk cut short by the end of the file ends the data).
    const int64_t chunkEnd = data + int64_t(size) + (video ? kAviVideoTrailerBytes : kAviAudioTrailerBytes);
    if (chunkEnd > avi->fileSize) {
      // The file may have grown since it was opened, so its size is read again before giving up.
      // readPos still points at this chunk, and a later call can pick it up.
      avi->fileSize = avi->file.Size();
      if (chunkEnd > avi->fileSize) return 0;
    }
    uint8_t padByte;
    if (video) {
      const long need = long(kQVFrameHeadSize) + long(size);
      if (need > capacity) {
        if (needed) *needed = need;
        return -1;
      }
      QVFrameHead trailer;
      // One read in file order: the payload goes behind the space kept for the header, the trailer
      // into a local copy for checking, and the pad byte is thrown away.
      const iovec pieces[3] = {{buffer + kQVFrameHeadSize, size}, {&trailer, sizeof trailer}, {&padByte, pad}};
      if (avi->file.ReadExactAtV(data, pieces, pad ? 3 : 2) != 0) {
        // A chunk cut short by the end of the file (a writer that died) ends the data.
        if (avi->file.ReadExactAtV(data, pieces, 2) != 0) return 0;
      }
      if (std::memcmp(trailer.FrameTag, "QVFm", 4) != 0 || trailer.FrameSize != size) {
        AVI_errno = AVI_ERR_READ;
        return -3;
      }
      // A cleared flag applies to one frame: the mark goes into the copy handed out, not into the
      // file, and the flag is set again.
      if (!avi->markNextFrame) {
        QVMarkDecodeOnly(trailer);
        avi->markNextFrame = true;
      }
      std::memcpy(buffer, &trailer, sizeof trailer);
      // After a seek to a V frame, the frame just read was its reference, so reading goes on at
      // the V frame and skips what lies between. Offsets point at payloads, hence the 8 back to
      // the chunk header.
      if (avi->pendingJump != 0) {
        avi->readPos = avi->pendingJump - 8;
        avi->pendingJump = 0;
      } else {
        avi->readPos = data + int64_t(size) + kAviVideoTrailerBytes + pad;
      }
      return 1;
    }
    uint8_t trailer[kAviAudioTrailerBytes];
    if (avi->file.ReadExactAt(data + int64_t(size), trailer, sizeof trailer) != 0) return 0;
    QVFrameHead audioHead;
    std::memcpy(&audioHead, trailer, sizeof audioHead);
    if (std::memcmp(audioHead.FrameTag, "QVFm", 4) != 0) {
      AVI_errno = AVI_ERR_READ;
      return -3;
    }
    // FrameSize is the pack length: the data plus its 4-byte pack head, or
    // the data alone for packs that came without one.
    uint32_t prefix;
    // For 320 payload bytes, FrameSize 324 means a pack head was stored and 320 means none. The
    // 64-bit sum cannot wrap for sizes near the 32-bit limit.
    if (audioHead.FrameSize == uint64_t(size) + 4)
      prefix = 4;
    else if (audioHead.FrameSize == size)
      prefix = 0;
    else {
      AVI_errno = AVI_ERR_READ;
      return -3;
    }
    const long need = long(kQVFrameHeadSize) + prefix + long(size);
    if (need > capacity) {
      if (needed) *needed = need;
      return -2;
    }
    // Leaves a gap for the pack head, filled from the trailer below; with one, 320 payload bytes
    // take 40 + 4 + 320 = 364.
    if (avi->file.ReadExactAt(data, buffer + kQVFrameHeadSize + prefix, size) != 0) return 0;
    std::memcpy(buffer, &audioHead, sizeof audioHead);
    std::memcpy(buffer + kQVFrameHeadSize, trailer + kQVFrameHeadSize, prefix);
    avi->readPos = data + int64_t(size) + kAviAudioTrailerBytes + pad;
    return 2;
  }
}

// Looks backwards for the last key frame stamped strictly before timeUs and sets where
// AVI_read_data goes on; the positions used by AVI_read_frame and AVI_read_audio stay as they are.
// With key frames at 0 and 80000, a seek to 80000 goes to the one at 0.
void AVI_seek_by_time(avi_t* avi, uint64_t timeUs) {
  if (!avi || avi->mode != AviMode::kRead || avi->timeStamps.empty() || avi->video.empty()) return;
  const size_t count = std::min(avi->video.size(), avi->timeStamps.size());
  // Entry i of both tables is taken as the same frame. Frame 0 is left out because it is the
  // fallback below.
  for (size_t i = count; i-- > 1;) {
    const avi_video_frame& frame = avi->video[i];
    if (avi->timeStamps[i] < timeUs && frame.key && !frame.leadingReference) {
      if (frame.refDataOffset < 0 || frame.refDataOffset == frame.dataOffset) {
        avi->readPos = frame.dataOffset - 8;
        avi->pendingJump = 0;
        avi->markNextFrame = true;
      } else {
        // The reference I frame first, marked decode-only, then the V frame.
        avi->pendingJump = frame.dataOffset;
        avi->readPos = frame.refDataOffset - 8;
        avi->markNextFrame = false;
      }
      return;
    }
  }
  avi->readPos = avi->video[0].dataOffset - 8;
  avi->pendingJump = 0;
  // A leading reference frame is marked decode-only again, as after opening.
  avi->markNextFrame = !avi->beginsWithReference;
}

void AVI_get_time_range(avi_t* avi, uint64_t* startUs, uint64_t* endUs) {
  uint64_t start = 0, end = 0;
  if (avi && !avi->timeStamps.empty()) {
    // The leading reference frame is there only for decoding, so the range starts at the second
    // stamp.
    start = (avi->beginsWithReference && avi->timeStamps.size() >= 2) ? avi->timeStamps[1] : avi->timeStamps[0];
    end = avi->timeStamps.back();
  }
  if (startUs) *startUs = start;
  if (endUs) *endUs = end;
}

uint64_t AVI_get_first_frame_time(avi_t* avi) {
  return (avi && !avi->timeStamps.empty()) ? avi->timeStamps.front() : 0;
}

// This is the count declared in the stream header, which can differ from the length of the frame
// table that AVI_read_frame walks.
long AVI_video_frames(avi_t* avi) { return avi ? avi->videoFrames : 0; }
int AVI_video_width(avi_t* avi) { return avi ? avi->width : 0; }
int AVI_video_height(avi_t* avi) { return avi ? avi->height : 0; }
double AVI_video_frame_rate(avi_t* avi) { return avi ? avi->fps : 0; }
const char* AVI_video_compressor(avi_t* avi) { return avi ? avi->compressor : ""; }
int AVI_audio_channels(avi_t* avi) { return avi ? avi->audioChannels : 0; }
int AVI_audio_bits(avi_t* avi) { return avi ? avi->audioBits : 0; }
int AVI_audio_format(avi_t* avi) { return avi ? avi->audioFormat : 0; }
long AVI_audio_rate(avi_t* avi) { return avi ? avi->audioRate : 0; }
long AVI_audio_bytes(avi_t* avi) { return avi ? static_cast<long>(avi->audioBytes) : 0; }

long AVI_frame_size(avi_t* avi, long frame) {
  if (!avi) return -1;
  if (avi->mode == AviMode::kWrite) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  if (avi->video.empty()) {
    AVI_errno = AVI_ERR_NO_IDX;
    return -1;
  }
  if (frame < 0 || static_cast<size_t>(frame) >= avi->video.size()) return 0;
  return static_cast<long>(avi->video[static_cast<size_t>(frame)].size);
}

// Rewinds both ways of reading: readPos for AVI_read_data, and the table positions for
// AVI_read_frame and AVI_read_audio.
int AVI_seek_start(avi_t* avi) {
  if (!avi || avi->mode != AviMode::kRead) return -1;
  avi->readPos = avi->moviStart;
  avi->videoPos = 0;
  avi->audioChunkPos = 0;
  avi->audioChunkOffset = 0;
  return 0;
}

int AVI_set_video_position(avi_t* avi, long frame, long* frameSize) {
  if (!avi) return -1;
  if (avi->mode != AviMode::kRead) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  // A position past the end is accepted; AVI_read_frame then returns 0.
  avi->videoPos = std::max(frame, 0L);
  if (frameSize)
    *frameSize = static_cast<size_t>(avi->videoPos) < avi->video.size()
                     ? static_cast<long>(avi->video[static_cast<size_t>(avi->videoPos)].size)
                     : 0;
  return 0;
}

long AVI_read_frame(avi_t* avi, uint8_t* buffer, long capacity) {
  if (!avi || !buffer) return -1;
  if (avi->mode != AviMode::kRead) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  if (static_cast<size_t>(avi->videoPos) >= avi->video.size()) return 0;
  const avi_video_frame& frame = avi->video[static_cast<size_t>(avi->videoPos)];
  // On failure videoPos stays, so the frame can be read again with a larger buffer.
  if (long(frame.size) > capacity || avi->file.ReadExactAt(frame.dataOffset, buffer, frame.size) != 0) {
    AVI_errno = AVI_ERR_READ;
    return -1;
  }
  ++avi->videoPos;
  return static_cast<long>(frame.size);
}

int AVI_set_audio_position(avi_t* avi, long byte) {
  if (!avi) return -1;
  if (avi->mode != AviMode::kRead) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  if (byte < 0) byte = 0;
  // Finds the first chunk that starts after byte, then steps back one. With chunks starting at 0,
  // 320 and 640, byte 400 finds the third and settles on the second at offset 80. Only an empty
  // table ends at begin().
  auto it = std::upper_bound(avi->audio.begin(), avi->audio.end(), int64_t(byte),
                             [](int64_t b, const avi_audio_chunk& c) { return b < c.streamBytes; });
  if (it == avi->audio.begin()) {
    avi->audioChunkPos = 0;
    avi->audioChunkOffset = 0;
    return 0;
  }
  --it;
  avi->audioChunkPos = static_cast<long>(it - avi->audio.begin());
  // A position past the end stops at the end of the last chunk, from where AVI_read_audio returns
  // 0.
  avi->audioChunkOffset = std::min<int64_t>(byte - it->streamBytes, it->size);
  return 0;
}

int AVI_set_audio_frame(avi_t* avi, long chunk) {
  if (!avi) return -1;
  if (avi->mode != AviMode::kRead) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  avi->audioChunkPos = std::max(chunk, 0L);
  avi->audioChunkOffset = 0;
  return 0;
}

long AVI_read_audio(avi_t* avi, uint8_t* buffer, long bytes) {
  if (!avi || !buffer || bytes < 0) return -1;
  if (avi->mode != AviMode::kRead) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  long done = 0;
  // Copies across chunk borders, so one call may take the rest of one chunk and part of the next.
  // The result is below bytes only when the table runs out; empty chunks are stepped over.
  while (done < bytes && static_cast<size_t>(avi->audioChunkPos) < avi->audio.size()) {
    const avi_audio_chunk& chunk = avi->audio[static_cast<size_t>(avi->audioChunkPos)];
    const int64_t left = int64_t(chunk.size) - avi->audioChunkOffset;
    const long take = static_cast<long>(std::min<int64_t>(left, bytes - done));
    if (take > 0 && avi->file.ReadExactAt(chunk.dataOffset + avi->audioChunkOffset, buffer + done, size_t(take)) != 0) {
      AVI_errno = AVI_ERR_READ;
      return -1;
    }
    done += take;
    avi->audioChunkOffset += take;
    if (avi->audioChunkOffset >= int64_t(chunk.size)) {
      ++avi->audioChunkPos;
      avi->audioChunkOffset = 0;
    }
  }
  return done;
}
