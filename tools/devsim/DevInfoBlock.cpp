/*
 * Turns the simulator's configuration and one account into a block of fixed size.
 * BuildDevInfoBlock starts from zeros and writes numbers, text fields and channel masks at fixed
 * offsets, so a byte that nothing writes stays 0. The configured patches come after the regular
 * fields and may override them, except for the marker and the session value, which are written
 * once more at the end. Nothing is kept between calls.
 */
#include "devsim/DevInfoBlock.h"

#include <algorithm>
#include <cstring>

#include "devsim/DevSimPatch.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

// The field is first cut to the end of the block, then cleared, then filled. A 36-byte field takes
// at most 35 characters; a longer text is cut without notice.
void PutClearedText(std::vector<uint8_t>& b, uint32_t offset, uint32_t fieldBytes, const std::string& text) {
  if (offset >= b.size()) return;
  fieldBytes = std::min<uint32_t>(fieldBytes, static_cast<uint32_t>(b.size()) - offset);
  std::memset(b.data() + offset, 0, fieldBytes);
  // Keep a terminating NUL inside the field.
  const size_t n = std::min<size_t>(text.size(), fieldBytes ? fieldBytes - 1 : 0);
  std::memcpy(b.data() + offset, text.data(), n);
}

// Word 0 covers channels 0-31; the extended array words 0-7 channels 32-287.
void PutMask(std::vector<uint8_t>& b, uint32_t maskOffset, uint32_t extOffset, const ChannelMask& m,
             uint32_t channels) {
  uint32_t words[9] = {};
  // Channel 40 sets bit 8 of words[1], which goes out as word 0 of the extended array. A channel
  // beyond the configured count stays 0 even if the account's mask names it.
  for (uint32_t c = 0; c < channels && c < kMaskChannels; ++c)
    if (m.test(c)) words[c / 32] |= 1u << (c % 32);
  PutLeU32(b.data() + maskOffset, words[0]);
  for (int k = 0; k < 8; ++k) PutLeU32(b.data() + extOffset + 4 * k, words[k + 1]);
}

// Uses the same bounds as PutMask, so the summary byte agrees with the mask: a right on a channel
// that the device lacks leaves both at 0.
bool AnyChannel(const ChannelMask& m, uint32_t channels) {
  for (uint32_t c = 0; c < channels && c < kMaskChannels; ++c)
    if (m.test(c)) return true;
  return false;
}

}  // namespace

std::vector<uint8_t> BuildDevInfoBlock(const DevSimConfig& cfg, const UserConfig& user, uint32_t sessionValue) {
  std::vector<uint8_t> b(kDevInfoBytes, 0);
  const DeviceConfig& d = cfg.device;
  const uint32_t channels = static_cast<uint32_t>(cfg.channels.size());

  PutLeU32(b.data() + 0, d.lowType);
  // Written little-endian, the marker lands in bytes 6 and 7 and the low four bits of the type in
  // byte 5; a type of 0x12 puts 2 there.
  PutLeU32(b.data() + kDevInfoHighType,
          (static_cast<uint32_t>(kDevInfoMarker) << 16) | (static_cast<uint32_t>(d.deviceType & 0x0F) << 8));
  PutClearedText(b, 8, 36, d.version);
  PutClearedText(b, 44, 36, d.name);
  PutClearedText(b, 80, 36, d.mac);
  PutLeU32(b.data() + 116, d.deviceId);
  PutLeU32(b.data() + 120, user.userSetRight);
  PutMask(b, 124, 288, user.preview, channels);
  PutMask(b, 128, 320, user.playback, channels);
  PutMask(b, 132, 352, user.backup, channels);
  PutMask(b, 136, 384, user.ptz, channels);
  b[140] = AnyChannel(user.preview, channels);
  b[141] = AnyChannel(user.playback, channels);
  b[142] = AnyChannel(user.backup, channels);
  b[143] = AnyChannel(user.ptz, channels);
  PutLeU32(b.data() + kDevInfoSessionValue, sessionValue);

  // A configured total of 0 means the sum of the main streams' rates: four channels at 25 give
  // 100. The field has 16 bits, so a larger sum is held at 65535 instead of wrapping.
  uint32_t fps = d.totalFps;
  if (fps == 0)
    for (const ChannelConfig& ch : cfg.channels) fps += ch.main.fps;
  PutLeU16(b.data() + 164, static_cast<uint16_t>(std::min<uint32_t>(fps, 0xFFFF)));
  b[kDevInfoChannelNum] = static_cast<uint8_t>(channels);
  b[167] = d.videoFormat;
  b[168] = d.alarmIn;
  b[169] = d.alarmOut;
  b[173] = user.admin ? 1 : 0;
  b[174] = d.audioNum;
  PutLeU16(b.data() + kDevInfoChnInfoSize, 0);  // no trailing block
  PutClearedText(b, 192, 24, d.product);
  if (d.longAlarmRecords) b[kDevInfoAlarmChnsFlags] |= 0x04;
  PutClearedText(b, 248, 34, d.serial);

  if (cfg.pictures.announcePlayback)
    PutLeU32(b.data() + kDevInfoControlBitArray, 1u << kControlBitPicturePlayback);

  ApplyRecordPatches(b, d.patches);
  // The marker and session value stay what the protocol needs, whatever a
  // patch wrote over them.
  PutLeU16(b.data() + 6, kDevInfoMarker);
  PutLeU32(b.data() + kDevInfoSessionValue, sessionValue);
  return b;
}

}  // namespace devsim
