// The 40-byte header in front of every compressed media frame: in device
// streams, in the player's queues and in the record files. Little-endian,
// packed; the payload (FrameSize bytes) follows directly.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct QVVideoHead {
  uint16_t Width;
  uint16_t Height;
  uint8_t FrameRate;
  uint8_t Reserved;     // written 0
  uint16_t VideoFlags;  // bits 2-12 reference distance of a "V" frame, bit 13 fisheye
};

struct QVAudioHead {
  uint32_t SampleRate;
  uint8_t Channels;
  uint8_t BitsPerSample;
  uint16_t PackLen;  // bytes of one audio packet of the payload
};

struct QVFrameHead {
  uint8_t FrameTag[4];     // "QVFm"
  uint8_t FrameType;       // 'I', 'P', 'V' or 'A'
  uint8_t EncodeType;      // codec, see QVVideoEncode / QVAudioEncode
  uint16_t ChannelFlags;   // bits 0-6 channel, bit 8 decode-only
  uint32_t FrameNo;
  uint32_t FrameSize;      // payload bytes after the header
  uint64_t Time;           // microseconds since 1970-01-01 (UTC)
  uint64_t PlayTime;       // presentation clock in microseconds
  union {
    QVVideoHead VideoHead;
    QVAudioHead AudioHead;
  };
};

#pragma pack(pop)

static_assert(sizeof(QVVideoHead) == 8, "video tail is 8 bytes");
static_assert(sizeof(QVAudioHead) == 8, "audio tail is 8 bytes");
static_assert(sizeof(QVFrameHead) == 40, "frame header is 40 bytes");
static_assert(offsetof(QVFrameHead, FrameType) == 4);
static_assert(offsetof(QVFrameHead, EncodeType) == 5);
static_assert(offsetof(QVFrameHead, ChannelFlags) == 6);
static_assert(offsetof(QVFrameHead, FrameNo) == 8);
static_assert(offsetof(QVFrameHead, FrameSize) == 12);
static_assert(offsetof(QVFrameHead, Time) == 16);
static_assert(offsetof(QVFrameHead, PlayTime) == 24);
static_assert(offsetof(QVFrameHead, VideoHead) == 32);
static_assert(offsetof(QVFrameHead, AudioHead) == 32);
static_assert(offsetof(QVVideoHead, FrameRate) == 4);
static_assert(offsetof(QVVideoHead, VideoFlags) == 6);
static_assert(offsetof(QVAudioHead, Channels) == 4);
static_assert(offsetof(QVAudioHead, BitsPerSample) == 5);
static_assert(offsetof(QVAudioHead, PackLen) == 6);

// The byte order of the host must match the wire and file layout.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian hosts only");

constexpr size_t kQVFrameHeadSize = sizeof(QVFrameHead);

enum QVFrameType : uint8_t {
  kQVFrameI = 'I',
  kQVFrameP = 'P',
  kQVFrameV = 'V',
  kQVFrameA = 'A',
};

enum QVVideoEncode : uint8_t {
  kQVVideoH264 = 1,
  kQVVideoH264b = 2,
  kQVVideoH265Kit = 7,
  kQVVideoH265 = 8,
  kQVVideoH264c = 9,
  kQVVideoH265b = 10,
};

enum QVAudioEncode : uint8_t {
  kQVAudioG711A = 1,
  kQVAudioG711U = 2,
  kQVAudioG726_16 = 36,
  kQVAudioG726_24 = 37,
  kQVAudioG726_32 = 38,
  kQVAudioG726_40 = 39,
};

// Decoded picture filled by a decoder and read by renderers and capture.
struct QVDecFrame {
  uint8_t* pY;
  uint8_t* pU;       // Cb plane, or interleaved CbCr when pV is null (NV12)
  uint8_t* pV;
  void* pDecFrame;   // non-null when the planes are lent by the decoder
  int32_t width;
  int32_t height;
  int32_t yStride;
  int32_t uvStride;
  uint8_t ownPicture;  // 1 on pictures a play instance builds itself
  uint8_t channel;
};
