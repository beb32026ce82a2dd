// Writing side of the AVI functions: chunks with their frame-header
// trailers, idx1 and the time-stamp table at close, and the repair of a file
// whose writer never closed it.
#include <cstdio>
#include <cstring>
#include <new>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/record/AviHeader.h"
#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/LeBytes.h"

namespace {

// Rewrites the whole header at offset 0 from the current fields of avi and leaves pos alone, so it
// can be called between chunks. The media end is clamped to kAviHeaderBytes because pos is still 0
// before the first chunk. Callers set AVI_errno on failure.
int WriteHeader(avi_t* avi, bool withIndex, int64_t fileLength) {
  const int64_t endOfMedia = avi->pos < kAviHeaderBytes ? kAviHeaderBytes : avi->pos;
  const std::vector<uint8_t> header = AviBuildHeader(*avi, withIndex, endOfMedia, fileLength);
  return avi->file.WriteAllAt(0, header.data(), header.size());
}

// A missing trailer, or one too short to hold all 8 bytes of Time, gives 0, which callers store
// like any other time.
uint64_t TrailerTime(const uint8_t* trailer, uint32_t trailerSize) {
  if (!trailer || trailerSize < offsetof(QVFrameHead, Time) + 8) return 0;
  return LeU64(trailer + offsetof(QVFrameHead, Time));
}

// Times are kept in whole seconds, so 1999999 µs counts as second 1. The first chunk, audio or
// video, fixes firstTime; lastTime follows the latest chunk written, even if its time is smaller.
void NoteTime(avi_t* avi, uint64_t timeUs) {
  const uint64_t seconds = timeUs / 1000000u;
  if (!avi->anyChunk) avi->firstTime = seconds;
  avi->lastTime = seconds;
  avi->anyChunk = true;
}

// Called just before push_back: a full list gets room for 4096 more elements, so long recordings
// reallocate in steps and not per entry.
template <class T>
void GrowByBlocks(std::vector<T>& list) {
  if (list.size() == list.capacity()) list.reserve(list.size() + 4096);
}

// Appends head, data, trailer and pad at pos. The size field in the head counts the data alone, so
// a reader has to know the trailer length from the tag. Index, pos and counters change only after
// the write succeeded.
int WriteChunk(avi_t* avi, const char* tag, uint32_t flags, const uint8_t* data, uint32_t size,
               const uint8_t* trailer, uint32_t trailerSize) {
  // The index entries collected so far count as file bytes, since close writes them behind the
  // media at 16 bytes each.
  const int64_t indexBytes = int64_t(16) * static_cast<int64_t>(avi->index.size());
  if (int64_t(size) + trailerSize + avi->pos + indexBytes + 32 >= kAviMaxFileBytes + 1) {
    AVI_errno = AVI_ERR_SIZELIM;
    return -1;
  }
  uint8_t head[8];
  std::memcpy(head, tag, 4);
  PutLeU32(head + 4, size);
  static const uint8_t kPad[1] = {0};
  // RIFF chunks start on even offsets. With 1001 data bytes and a 40-byte trailer the sum 1041 is
  // odd, so one zero byte follows and pos moves on by 8 + 1001 + 40 + 1 = 1050.
  const uint32_t pad = (size + trailerSize) & 1u;
  const iovec pieces[4] = {{head, 8},
                           {const_cast<uint8_t*>(data), size},
                           {const_cast<uint8_t*>(trailer), trailerSize},
                           {const_cast<uint8_t*>(kPad), pad}};
  if (avi->file.Seek(avi->pos, SEEK_SET) != 0 || avi->file.WriteAll(pieces, 4) != 0) {
    // Nothing of the chunk stays: no index entry, the next chunk goes here.
    AVI_errno = AVI_ERR_WRITE;
    return -1;
  }
  avi_index_entry entry;
  std::memcpy(entry.tag, tag, 4);
  entry.flags = flags;
  // The offset is that of the chunk head, counted from the start of the file.
  entry.offset = static_cast<uint32_t>(avi->pos);
  entry.size = size;
  GrowByBlocks(avi->index);
  avi->index.push_back(entry);
  const int64_t chunkOffset = avi->pos;
  avi->pos += 8 + int64_t(size) + trailerSize + pad;
  NoteTime(avi, TrailerTime(trailer, trailerSize));
  // The third character separates "00db" and "00dc" from "01wb". Only video adds a time stamp,
  // which keeps timeStamps the same length as the number of video frames. The remembered offset
  // and size serve AVI_dup_frame.
  if (tag[2] == 'd') {
    GrowByBlocks(avi->timeStamps);
    avi->timeStamps.push_back(TrailerTime(trailer, trailerSize));
    avi->lastVideoChunkOffset = chunkOffset;
    avi->lastVideoChunkSize = size;
    ++avi->videoFrames;
  } else {
    avi->audioBytes += size;
  }
  return 0;
}

// idx1 and the time-stamp table, written at pos; returns their byte count or -1.
int64_t WriteIndexAndTimes(avi_t* avi) {
  LeWriter w;
  w.FourCC("idx1");
  w.U32(static_cast<uint32_t>(avi->index.size() * 16));
  // Entries are copied as they lie in memory, so avi_index_entry has to stay a 16-byte record
  // matching the idx1 layout. Three entries with two time stamps give 8 + 48 + 8 + 16 = 80 bytes.
  w.Bytes(avi->index.data(), avi->index.size() * sizeof(avi_index_entry));
  w.FourCC("JUNK");
  w.U32(static_cast<uint32_t>(avi->timeStamps.size() * 8));
  for (uint64_t t : avi->timeStamps) w.U64(t);
  if (avi->file.WriteAllAt(avi->pos, w.Data().data(), w.Size()) != 0) return -1;
  return static_cast<int64_t>(w.Size());
}

// Index, time stamps, final header, cut to length. 0 or -1 (AVI_errno set).
int FinishFile(avi_t* avi) {
  int rc = 0;
  // A file closed before its first chunk still has pos 0; without this the index would land inside
  // the header area.
  if (avi->pos < kAviHeaderBytes) avi->pos = kAviHeaderBytes;
  // The index goes first because the header must say whether it was written and how long the file
  // is. Later steps run even after a failure, and AVI_errno keeps the last one.
  const int64_t tail = WriteIndexAndTimes(avi);
  const bool indexed = tail >= 0;
  if (!indexed) {
    AVI_errno = AVI_ERR_WRITE_INDEX;
    rc = -1;
  }
  // After a failed index write the length ends at the media, so the truncation below also removes
  // a partly written index.
  const int64_t length = avi->pos + (indexed ? tail : 0);
  if (WriteHeader(avi, indexed, length) != 0) {
    AVI_errno = AVI_ERR_WRITE;
    rc = -1;
  }
  if (avi->file.Truncate(length) != 0) {
    AVI_errno = AVI_ERR_CLOSE;
    rc = -1;
  }
  return rc;
}

}  // namespace

// The caller owns the result and ends it with AVI_close. Nothing is written here; the header
// follows with the first frame, the first audio chunk or the close.
avi_t* AVI_open_output_file(const char* path) {
  avi_t* avi = new (std::nothrow) avi_t;
  if (!avi) {
    AVI_errno = AVI_ERR_NO_MEM;
    return nullptr;
  }
  // A file left from an earlier recording is cut: stale chunks behind ours
  // would otherwise be taken for media by a later repair.
  if (avi->file.Open(path, RecordOpenMode::kWriteTruncate, 0600) != 0) {
    AVI_errno = AVI_ERR_OPEN;
    delete avi;
    return nullptr;
  }
  avi->mode = AviMode::kWrite;
  avi->pos = 0;
  return avi;
}

// Only stores the values; they reach the file with the next header write, so call it before the
// first AVI_write_frame. The compressor is zeroed first because strncpy copies at most four
// characters and adds no terminator after the fourth.
void AVI_set_video(avi_t* avi, int width, int height, double fps, const char* compressor, int bitsPerPixel) {
  if (!avi || avi->mode == AviMode::kRead) return;
  avi->width = width;
  avi->height = height;
  avi->fps = fps;
  std::memset(avi->compressor, 0, sizeof avi->compressor);
  if (compressor) std::strncpy(avi->compressor, compressor, 4);
  avi->bitsPerPixel = bitsPerPixel;
}

void AVI_set_audio(avi_t* avi, int channels, long rate, int bits, int blockSize, long bitrate, int format) {
  if (!avi || avi->mode == AviMode::kRead) return;
  avi->hasAudio = true;
  avi->audioChannels = channels;
  avi->audioRate = static_cast<int>(rate);
  avi->audioBits = bits;
  avi->audioBlock = blockSize;
  avi->audioBitrate = static_cast<int>(bitrate);
  avi->audioFormat = format;
}

int AVI_write_frame(avi_t* avi, const uint8_t* data, uint32_t size, bool key, const uint8_t* trailer,
                    uint32_t trailerSize) {
  if (!avi) return -1;
  if (avi->mode != AviMode::kWrite) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  // The header of a file that never gets closed still describes its first frames.
  if (avi->videoFrames < 2) {
    if (WriteHeader(avi, false, avi->pos < kAviHeaderBytes ? kAviHeaderBytes : avi->pos) != 0) {
      AVI_errno = AVI_ERR_WRITE;
      return -1;
    }
    // Moved only once the header is written, so a failed attempt is repeated in full by the next
    // call.
    if (avi->pos < kAviHeaderBytes) avi->pos = kAviHeaderBytes;
  }
  // 0x10 is the key frame flag of idx1. The tag repeats that information in the chunk itself,
  // which lets AVI_repair restore the flag without an index.
  return WriteChunk(avi, key ? "00db" : "00dc", key ? 0x10 : 0, data, size, trailer, trailerSize);
}

int AVI_write_audio(avi_t* avi, const uint8_t* data, uint32_t size, const uint8_t* trailer, uint32_t trailerSize) {
  if (!avi) return -1;
  if (avi->mode != AviMode::kWrite) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  // Until audio bytes have been counted the header is written again, so a format given to
  // AVI_set_audio after the first video frames still gets into an unclosed file.
  if (avi->audioBytes == 0) {
    if (WriteHeader(avi, false, avi->pos < kAviHeaderBytes ? kAviHeaderBytes : avi->pos) != 0) {
      AVI_errno = AVI_ERR_WRITE;
      return -1;
    }
    if (avi->pos < kAviHeaderBytes) avi->pos = kAviHeaderBytes;
  }
  return WriteChunk(avi, "01wb", 0, data, size, trailer, trailerSize);
}

// Writes no media: a further index entry points at the last video chunk and the last time stamp is
// repeated, keeping index, time stamps and frame count in step. Fails while there is no video
// chunk. The copy exists only in the index, so AVI_repair cannot find it again.
int AVI_dup_frame(avi_t* avi) {
  if (!avi) return -1;
  if (avi->mode != AviMode::kWrite) {
    AVI_errno = AVI_ERR_NOT_PERM;
    return -1;
  }
  if (avi->lastVideoChunkOffset < 0) return -1;
  avi_index_entry entry;
  std::memcpy(entry.tag, "00db", 4);
  entry.flags = 0x10;
  entry.offset = static_cast<uint32_t>(avi->lastVideoChunkOffset);
  entry.size = avi->lastVideoChunkSize;
  GrowByBlocks(avi->index);
  avi->index.push_back(entry);
  GrowByBlocks(avi->timeStamps);
  avi->timeStamps.push_back(avi->timeStamps.empty() ? 0 : avi->timeStamps.back());
  ++avi->videoFrames;
  return 0;
}

long AVI_bytes_remain(avi_t* avi) {
  if (!avi || avi->mode != AviMode::kWrite) return 0;
  // Each index entry costs 16 bytes at close: pos 1000000 with 100 entries leaves 1999999992 -
  // 1000000 - 1600 = 1998998392.
  return static_cast<long>(1999999992 - avi->pos - 16 * static_cast<int64_t>(avi->index.size()));
}

// Frees avi whatever the result, so the pointer must not be used after a -1 either. Only a writer
// gets its index and final header here.
int AVI_close(avi_t* avi) {
  if (!avi) return -1;
  int rc = 0;
  if (avi->mode == AviMode::kWrite) rc = FinishFile(avi);
  if (avi->file.Close() != 0) {
    AVI_errno = AVI_ERR_CLOSE;
    rc = -1;
  }
  delete avi;
  return rc;
}

// Rebuilds the index by walking the chunks from the end of the header, then finishes the file as a
// normal close would. A file whose header already announces an index is left untouched and gives
// 0.
int AVI_repair(const char* path) {
  avi_t avi;
  avi.mode = AviMode::kRepair;
  if (avi.file.Open(path, RecordOpenMode::kReadWrite) != 0) {
    AVI_errno = AVI_ERR_OPEN;
    return -1;
  }
  std::vector<uint8_t> header(kAviHeaderBytes);
  if (avi.file.ReadExactAt(0, header.data(), header.size()) != 0) {
    AVI_errno = AVI_ERR_READ;
    return -1;
  }
  if (std::memcmp(header.data(), "RIFF", 4) != 0 || std::memcmp(header.data() + 8, "AVI ", 4) != 0) {
    AVI_errno = AVI_ERR_NO_AVI;
    return -1;
  }
  if (LeU32(header.data() + 44) & kAviFlagHasIndex) return 0;
  if (std::memcmp(header.data() + 12, "LIST", 4) != 0 || std::memcmp(header.data() + 20, "hdrl", 4) != 0) {
    AVI_errno = AVI_ERR_NO_HDRL;
    return -1;
  }
  const uint32_t hdrlSize = LeU32(header.data() + 16);
  // The list size includes the four bytes "hdrl", so the content is hdrlSize - 4 bytes from offset
  // 24 and must fit the buffer read above. The sum is 64-bit so that a huge size cannot wrap.
  if (hdrlSize < 4 || 24 + uint64_t(hdrlSize - 4) > kAviHeaderBytes) {
    AVI_errno = AVI_ERR_NO_HDRL;
    return -1;
  }
  AviParseHdrl(avi, header.data() + 24, hdrlSize - 4);
  // The walk counts frames and audio bytes itself, so it has to start from zero whatever the
  // header parse left here.
  avi.videoFrames = 0;
  avi.audioBytes = 0;

  const int64_t fileSize = avi.file.Size();
  int64_t off = kAviHeaderBytes;
  uint8_t head[8];
  uint8_t trailer[kAviAudioTrailerBytes];
  // Ends at the first thing that is not a complete known chunk; FinishFile puts the index there
  // and cuts off what lies behind.
  while (off + 8 <= fileSize && avi.file.ReadExactAt(off, head, 8) == 0) {
    const bool video = std::memcmp(head, "00db", 4) == 0 || std::memcmp(head, "00dc", 4) == 0;
    const bool audio = std::memcmp(head, "01wb", 4) == 0;
    if (!video && !audio) break;
    const uint32_t size = LeU32(head + 4);
    const uint32_t trailerSize = video ? kAviVideoTrailerBytes : kAviAudioTrailerBytes;
    const int64_t trailerAt = off + 8 + int64_t(size);
    // The trailer is the last part of a chunk, so when it lies inside the file the data before it
    // does too.
    if (trailerAt + trailerSize > fileSize || avi.file.ReadExactAt(trailerAt, trailer, trailerSize) != 0) break;
    const uint32_t pad = (size + trailerSize) & 1u;
    avi_index_entry entry;
    std::memcpy(entry.tag, head, 4);
    entry.flags = std::memcmp(head, "00db", 4) == 0 ? 0x10 : 0;
    entry.offset = static_cast<uint32_t>(off);
    entry.size = size;
    GrowByBlocks(avi.index);
    avi.index.push_back(entry);
    const uint64_t t = TrailerTime(trailer, trailerSize);
    NoteTime(&avi, t);
    if (video) {
      GrowByBlocks(avi.timeStamps);
      avi.timeStamps.push_back(t);
      ++avi.videoFrames;
    } else {
      avi.audioBytes += size;
    }
    off = trailerAt + trailerSize + pad;
  }
  avi.pos = off;
  const int rc = FinishFile(&avi);
  if (avi.file.Close() != 0) {
    AVI_errno = AVI_ERR_CLOSE;
    return -1;
  }
  return rc;
}
