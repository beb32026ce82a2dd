/*
 * Turns one key and its text value from the [upgrade] or [pictures] section into a field of the
 * matching struct. Each value is parsed and range-checked before the field is written, so a
 * refused value leaves the earlier setting in place.
 */
#include "devsim/DevSimJobConfig.h"

#include "devsim/DevSimConfigParse.h"

namespace devsim {

constexpr uint32_t kMaxPartNumber = 31;
constexpr uint64_t kMaxFlashSteps = 100;
constexpr uint64_t kMaxStoredPictures = 1000;

bool ApplyUpgradeKey(UpgradeConfig& cfg, const std::string& key, const std::string& value) {
  uint64_t v = 0;
  if (key == "want_parts") {
    ChannelMask mask;
    if (!ParseConfigMask(value, mask)) return false;
    // wantedParts has one bit for each part from 0 to 31, so a higher part is refused; "all" is
    // let through and cut to those 32 bits. Parts 0 and 3 give 0x00000009.
    for (size_t bit = kMaxPartNumber + 1; bit < mask.size(); ++bit)
      if (mask.test(bit) && value != "all") return false;
    cfg.wantedParts = 0;
    for (uint32_t bit = 0; bit <= kMaxPartNumber; ++bit)
      if (mask.test(bit)) cfg.wantedParts |= uint32_t(1) << bit;
    return true;
  }
  if (key == "flash_steps") {
    if (!ParseConfigUnsigned(value, kMaxFlashSteps, v)) return false;
    cfg.flashSteps = static_cast<uint32_t>(v);
    return true;
  }
  if (key == "answer") {
    // The bound 0xFFFF keeps the cast to 16 bits from losing anything.
    if (!ParseConfigUnsigned(value, 0xFFFF, v)) return false;
    cfg.rawStreamAnswer = static_cast<uint16_t>(v);
    return true;
  }
  return false;
}

bool ApplyPictureKey(PictureConfig& cfg, const std::string& key, const std::string& value) {
  uint64_t v = 0;
  if (key == "stored") {
    if (!ParseConfigUnsigned(value, kMaxStoredPictures, v)) return false;
    cfg.stored = static_cast<uint32_t>(v);
    return true;
  }
  if (key == "interval_s") {
    // Zero would give all stored pictures of a channel the same time.
    if (!ParseConfigUnsigned(value, 86400, v) || v == 0) return false;
    cfg.intervalS = static_cast<uint32_t>(v);
    return true;
  }
  if (key == "playback") {
    if (!ParseConfigUnsigned(value, 1, v)) return false;
    cfg.announcePlayback = v != 0;
    return true;
  }
  if (key == "thumbnail_format") {
    if (value == "jpeg") return cfg.thumbnailFormat = StillFormat::Jpeg, true;
    if (value == "png") return cfg.thumbnailFormat = StillFormat::Png, true;
    return false;
  }
  return false;
}

}  // namespace devsim
