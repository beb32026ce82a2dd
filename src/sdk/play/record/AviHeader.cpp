/*
 * Builds the fixed 2048-byte front of an AVI file and reads stream parameters back from an
 * existing hdrl list. The builder writes its fields strictly in file order with the list sizes as
 * constants, so adding or removing a field means updating the sizes of the lists around it. The
 * parser walks chunks on two levels, the stream lists and the chunks inside each, and fills the
 * avi_t as it goes.
 */
#include "sdk/play/record/AviHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sdk/play/record/LeBytes.h"

namespace {

// 25 fps gives 40000 and 29.97 gives 33367 after rounding. Rates below 0.001, zero included, give
// 0, which avoids a division by zero and a result too large for 32 bits.
uint32_t MicrosecondsPerFrame(double fps) { return fps < 0.001 ? 0 : static_cast<uint32_t>(1000000.0 / fps + 0.5); }

}  // namespace

std::vector<uint8_t> AviBuildHeader(const avi_t& avi, bool withIndex, int64_t endOfMedia, int64_t fileLength) {
  const uint32_t usPerFrame = MicrosecondsPerFrame(avi.fps);
  const bool audio = avi.hasAudio;
  char compressor[4] = {};
  std::memcpy(compressor, avi.compressor, std::min<size_t>(4, std::strlen(avi.compressor)));

  LeWriter w;
  w.FourCC("RIFF");
  w.U32(static_cast<uint32_t>(fileLength - 8));
  w.FourCC("AVI ");
  w.FourCC("LIST");
  // 192 is 4 for the list type, 64 for avih and 124 for the video strl; an audio strl adds 108.
  w.U32(audio ? 300 : 192);
  w.FourCC("hdrl");

  w.FourCC("avih");
  w.U32(56);
  w.U32(usPerFrame);
  w.U32(10000000);
  w.U32(0);
  w.U32(kAviFlagsBase | (withIndex ? kAviFlagHasIndex : 0));
  w.U32(static_cast<uint32_t>(avi.videoFrames));
  w.U32(0);
  w.U32(audio ? 2 : 1);
  w.U32(0);
  w.U32(static_cast<uint32_t>(avi.width));
  w.U32(static_cast<uint32_t>(avi.height));
  w.Zeros(16);

  w.FourCC("LIST");
  w.U32(116);
  w.FourCC("strl");
  w.FourCC("strh");
  w.U32(56);
  w.FourCC("vids");
  w.Bytes(compressor, 4);
  w.U32(1);   // flags
  w.U16(0);   // priority
  w.U16(0);   // language
  w.U32(0);   // initial frames
  // Scale and rate form a fraction: 1000000 / 40000 is 25 fps, which is how AviParseHdrl recovers
  // it.
  w.U32(usPerFrame);
  w.U32(1000000);
  w.U32(0);   // start
  w.U32(static_cast<uint32_t>(avi.videoFrames));
  w.U32(0);   // suggested buffer size
  w.U32(0);   // quality
  w.U32(0xFFFFFFFFu);
  w.Zeros(8);  // frame rectangle
  w.FourCC("strf");
  w.U32(40);
  w.U32(40);
  w.U32(static_cast<uint32_t>(avi.width));
  w.U32(static_cast<uint32_t>(avi.height));
  w.U16(1);
  w.U16(12);
  w.Bytes(compressor, 4);
  w.U32(static_cast<uint32_t>(avi.width) * static_cast<uint32_t>(avi.height) * 4u);
  w.Zeros(16);

  if (audio) {
    const uint32_t block = static_cast<uint32_t>(avi.audioBlock);
    w.FourCC("LIST");
    w.U32(100);
    w.FourCC("strl");
    w.FourCC("strh");
    w.U32(64);
    w.FourCC("auds");
    w.U32(0);  // handler
    w.U32(0);  // flags
    w.U16(0);
    w.U16(0);
    w.U32(0);  // initial frames
    // Scale is one block and rate is bytes per second, so the length below counts blocks; a block
    // size of 0 gives length 0 instead of a division by zero.
    w.U32(block);
    w.U32(static_cast<uint32_t>(avi.audioBitrate / 8));
    w.U32(0);  // start
    w.U32(block ? static_cast<uint32_t>(avi.audioBytes / block) : 0);
    w.U32(0);
    w.U32(0xFFFFFFFFu);
    w.U32(block);
    w.Zeros(16);
    w.FourCC("strf");
    w.U32(16);
    w.U16(static_cast<uint16_t>(avi.audioFormat));
    w.U16(static_cast<uint16_t>(avi.audioChannels));
    w.U32(static_cast<uint32_t>(avi.audioRate));
    w.U32(static_cast<uint32_t>(avi.audioBitrate / 8));
    w.U16(static_cast<uint16_t>(block));
    w.U16(static_cast<uint16_t>(avi.audioBits));
  }

  const uint32_t junkOffset = static_cast<uint32_t>(w.Size());
  w.FourCC("JUNK");
  // The filler makes the movi list start at 2036 whatever came before: without audio JUNK sits at
  // 212 and declares 1816 bytes, with audio it sits at 320 and declares 1708.
  w.U32(static_cast<uint32_t>(kAviMoviListOffset - 8 - junkOffset));
  w.U32(0);
  w.U32(static_cast<uint32_t>(avi.lastTime - avi.firstTime));
  w.Zeros(static_cast<size_t>(kAviMoviListOffset) - w.Size());

  w.FourCC("LIST");
  // Counts from behind the size field and so includes the movi tag: with no chunks endOfMedia is
  // 2048 and the size is 4.
  w.U32(static_cast<uint32_t>(endOfMedia - (kAviMoviListOffset + 8)));
  w.FourCC("movi");
  return std::move(w.Data());
}

namespace {

struct ChunkView {
  const uint8_t* tag;
  const uint8_t* body;
  uint32_t size;  // bytes present (never past the enclosing data)
};

// Calls fn for each chunk of data; stops at the end or at a short header.
template <class Fn>
void ForEachChunk(const uint8_t* data, size_t size, Fn fn) {
  size_t off = 0;
  while (off + 8 <= size) {
    const uint32_t declared = LeU32(data + off + 4);
    const size_t available = size - off - 8;
    const uint32_t present = declared > available ? static_cast<uint32_t>(available) : declared;
    fn(ChunkView{data + off, data + off + 8, present});
    // Chunks are padded to even length, so 5 declared bytes advance 14. A chunk running past the
    // data has already been passed to fn, cut to what is there, and ends the walk.
    off += 8 + static_cast<size_t>(declared) + (declared & 1);
    if (declared > available) break;
  }
}

// Stream 1 with suffix wb gives 01wb; the four characters are not terminated.
void StreamTag(char* tag, int stream, const char* suffix) {
  tag[0] = static_cast<char>('0' + (stream / 10) % 10);
  tag[1] = static_cast<char>('0' + stream % 10);
  tag[2] = suffix[0];
  tag[3] = suffix[1];
}

}  // namespace

bool AviParseHdrl(avi_t& avi, const uint8_t* data, size_t size) {
  bool videoFound = false, audioFound = false, videoFormat = false;
  int stream = 0;
  ForEachChunk(data, size, [&](const ChunkView& chunk) {
    if (std::memcmp(chunk.tag, "LIST", 4) != 0 || chunk.size < 4 || std::memcmp(chunk.body, "strl", 4) != 0) return;
    // Set by strh and used by strf, so strh must come first within a strl. The strf of a second
    // video or audio stream is ignored, because its kind stays kNone.
    enum class Kind { kNone, kVideo, kAudio } kind = Kind::kNone;
    ForEachChunk(chunk.body + 4, chunk.size - 4, [&](const ChunkView& sub) {
      if (std::memcmp(sub.tag, "strh", 4) == 0 && sub.size >= 48) {
        const uint32_t scale = LeU32(sub.body + 20);
        const uint32_t rate = LeU32(sub.body + 24);
        if (std::memcmp(sub.body, "vids", 4) == 0 && !videoFound) {
          videoFound = true;
          kind = Kind::kVideo;
          std::memcpy(avi.compressor, sub.body + 4, 4);
          avi.compressor[4] = 0;
          avi.fps = scale ? double(rate) / double(scale) : 0;
          avi.videoFrames = LeU32(sub.body + 32);
          StreamTag(avi.videoTag, stream, "db");
        } else if (std::memcmp(sub.body, "auds", 4) == 0 && !audioFound) {
          audioFound = true;
          kind = Kind::kAudio;
          StreamTag(avi.audioTag, stream, "wb");
        }
      } else if (std::memcmp(sub.tag, "strf", 4) == 0) {
        if (kind == Kind::kVideo && sub.size >= 16) {
          avi.width = static_cast<int>(LeU32(sub.body + 4));
          avi.height = static_cast<int>(LeU32(sub.body + 8));
          avi.bitsPerPixel = LeU16(sub.body + 14);
          videoFormat = true;
        } else if (kind == Kind::kAudio && sub.size >= 16) {
          avi.hasAudio = true;
          avi.audioFormat = LeU16(sub.body);
          avi.audioChannels = LeU16(sub.body + 2);
          avi.audioRate = static_cast<int>(LeU32(sub.body + 4));
          avi.audioBitrate = static_cast<int>(LeU32(sub.body + 8) * 8u);
          avi.audioBlock = LeU16(sub.body + 12);
          avi.audioBits = LeU16(sub.body + 14);
        }
      }
    });
    // Counts each strl, unknown kinds too, since chunk tags carry the stream's number in the file.
    ++stream;
  });
  return videoFormat;
}
