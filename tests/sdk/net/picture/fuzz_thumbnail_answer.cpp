// What a device sends in a thumbnail or picture session: byte 0 picks the
// kind of answer (even playback, odd channel), byte 1 how much of the rest is
// the answer record; the remaining bytes are the frame that follows. Reading
// stays inside the answer and the frame whatever the sizes claim.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sdk/net/picture/DevicePicture.h"
#include "sdk/net/picture/ThumbnailWire.h"

using namespace qvnet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const ThumbnailKind& kind = data[0] % 2 == 0 ? kPlaybackThumbnails : kChannelThumbnails;
  const size_t answerBytes = data[1] < size - 2 ? data[1] : size - 2;
  const std::vector<uint8_t> answerPack(data + 2, data + 2 + answerBytes);
  const std::vector<uint8_t> frame(data + 2 + answerBytes, data + size);
  const ThumbnailAnswer answer =
      ReadThumbnailAnswer(kind, answerPack.data(), static_cast<uint32_t>(answerPack.size()));
  uint32_t sum = answer.format;
  if (PictureMatchesAnswer(answer, frame.data(), static_cast<uint32_t>(frame.size()))) {
    if (answer.pictureBytes > frame.size()) std::abort();
    sum += frame[answer.pictureBytes - 1];
  }
  QVNetPictureFrame picture{};
  if (PictureFrameOf(frame.data(), static_cast<uint32_t>(frame.size()), picture)) {
    if (picture.data + picture.length > frame.data() + frame.size()) std::abort();
    if (picture.length != 0) sum += picture.data[picture.length - 1];
  }
  std::vector<uint8_t> slots;
  if (CopyThumbnailItems(kind, frame.data(), static_cast<int32_t>(frame.size() / kind.slotBytes), slots) &&
      slots.size() != frame.size() / kind.slotBytes * kind.slotBytes)
    std::abort();
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
