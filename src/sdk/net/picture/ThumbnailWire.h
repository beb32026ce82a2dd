// What travels in a thumbnail session: the caller's items copied into
// fixed slots for the request, and the device's answer records, which say
// whether a picture follows, how large it is and in which format.
#pragma once

#include <cstdint>
#include <vector>

namespace qvnet {

// The two kinds of thumbnail session differ only in these numbers.
struct ThumbnailKind {
  uint16_t msgType;            // request
  uint32_t slotBytes;          // one item in the request
  uint32_t answerBytes;        // answer bytes kept (zero-filled)
  uint32_t pictureSizeOffset;  // u32 FrameSize + 40 of the picture, 0 for none
  uint32_t formatOffset;       // byte picture format
};

extern const ThumbnailKind kPlaybackThumbnails;  // 811, 48-byte items, 112-byte answers
extern const ThumbnailKind kChannelThumbnails;   // 812, 56-byte items, 40-byte answers

constexpr uint32_t kMaxThumbnailAnswerBytes = 112;

// Picture formats of the answers.
constexpr uint8_t kThumbnailJpeg = 1;
constexpr uint8_t kThumbnailPng = 2;

// Copies `count` items (each beginning with its u32 size) into zero-filled
// slots: as they are when the first item's size equals the slot size, else
// each item taken as that first size at the start of its slot. False for
// no items, a first size that cannot hold its own size field or exceeds the
// slot, or a list too large for one request.
bool CopyThumbnailItems(const ThumbnailKind& kind, const void* list, int32_t count, std::vector<uint8_t>& slots);

struct ThumbnailAnswer {
  uint8_t record[kMaxThumbnailAnswerBytes] = {};  // the first answerBytes are the device's, zero-filled
  uint32_t pictureBytes = 0;                      // FrameSize + 40 of the picture to come; 0: none
  uint8_t format = 0;
};

// The answer carried by one pack of PackType 5.
ThumbnailAnswer ReadThumbnailAnswer(const ThumbnailKind& kind, const uint8_t* data, uint32_t size);

// Whether a reassembled frame is the picture the answer announced: its
// header's FrameSize + 40 must equal the announced size, and the frame must
// hold that many bytes.
bool PictureMatchesAnswer(const ThumbnailAnswer& answer, const uint8_t* frame, uint32_t frameBytes);

}  // namespace qvnet
