/*
 * Turns the configuration and the run-time DeviceState into the byte images of the device's
 * reports. The builders start from a zeroed buffer and write little-endian fields at fixed
 * offsets, so a byte that no line writes goes out as zero. Channel sets travel as 32-bit mask
 * words; where a record also covers channels from 32 up, word 0 and words 1 to 8 lie in separate
 * places. No state is kept here and no lock is taken, so DeviceState must not change while a
 * builder reads it.
 */
#include "devsim/DevSimReports.h"

#include <cstring>
#include <ctime>

#include "devsim/DevSimFieldText.h"
#include "devsim/DevSimPatch.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

// Bit b of the result stands for channel word * 32 + b, so channel 37 is bit 5 of word 1. Words up
// to 8 are asked for, which needs a mask of at least 288 channels.
uint32_t MaskWord(const ChannelMask& m, uint32_t word) {
  uint32_t v = 0;
  for (uint32_t b = 0; b < 32; ++b)
    if (m.test(word * 32 + b)) v |= 1u << b;
  return v;
}

ChannelMask AllChannels(const DevSimConfig& cfg) {
  ChannelMask m;
  for (size_t c = 0; c < cfg.channels.size(); ++c) m.set(c);
  return m;
}

// Walks the configured channels alone: numbers past the last one stay clear, although
// ChannelOnline answers false for them.
ChannelMask Offline(const DevSimConfig& cfg, const DeviceState& s) {
  ChannelMask m;
  for (size_t c = 0; c < cfg.channels.size(); ++c)
    if (!ChannelOnline(cfg, s, static_cast<uint32_t>(c))) m.set(c);
  return m;
}

// What an IP channel's status record says about its camera.
constexpr uint32_t kIpcDevTypeLow = 0x00000401;   // an IP camera (type 4) of the maker
constexpr uint32_t kIpcDevTypeHigh = 0x51560400;
constexpr uint32_t kIpcProtocolPrivate = 1;
constexpr uint8_t kChnModeIp = 1;

// Null means that DeviceState keeps no mask for the kind; BuildAlarmRecord then takes the state
// from its value argument.
const ChannelMask* KindMask(const DeviceState& s, uint16_t subType) {
  switch (subType) {
    case kMsgSubTypeAlarmMotion: return &s.motion;
    case kMsgSubTypeAlarmIo: return &s.io;
    case kMsgSubTypeAlarmPir: return &s.pir;
    case kMsgSubTypeAlarmVideoLoss: return &s.videoLoss;
    default: return nullptr;
  }
}

}  // namespace

// Writes seven bytes and leaves p[7] as it was, so the reserved byte is zero because callers pass
// zeroed buffers.
void PutReportTimeNow(uint8_t* p) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0: 2024 is held as 124 and January as 0.
  PutLeU16(p, static_cast<uint16_t>(tm.tm_year + 1900));
  p[2] = static_cast<uint8_t>(tm.tm_mon + 1);
  p[3] = static_cast<uint8_t>(tm.tm_mday);
  p[4] = static_cast<uint8_t>(tm.tm_hour);
  p[5] = static_cast<uint8_t>(tm.tm_min);
  p[6] = static_cast<uint8_t>(tm.tm_sec);
}

bool ChannelOnline(const DevSimConfig& cfg, const DeviceState& s, uint32_t c) {
  // The range test has to come first, as it guards the index into cfg.channels.
  return c < cfg.channels.size() && cfg.channels[c].online && !s.offline.test(c) && !s.videoLoss.test(c);
}

std::vector<uint8_t> BuildAllStatus(const DevSimConfig& cfg, const DeviceState& s) {
  std::vector<uint8_t> b(kAllStatusBytes, 0);
  const ChannelMask all = AllChannels(cfg);
  PutReportTimeNow(b.data());
  PutLeU32(&b[8], MaskWord(all, 0));   // recording enabled
  PutLeU32(&b[16], MaskWord(all, 0));  // motion detection enabled
  PutLeU32(&b[20], MaskWord(s.motion, 0));
  PutLeU32(&b[24], MaskWord(all, 0));  // I/O alarms enabled
  PutLeU32(&b[28], MaskWord(s.io, 0));
  PutLeU32(&b[32], MaskWord(Offline(cfg, s), 0));
  b[36] = cfg.device.hddStatus;
  // Word k + 1 starts at channel 32 * (k + 1), so k = 0 covers channels 32 to 63.
  for (uint32_t k = 0; k < 8; ++k) {
    PutLeU32(&b[384 + 4 * k], MaskWord(s.motion, k + 1));
    PutLeU32(&b[416 + 4 * k], MaskWord(s.io, k + 1));
    PutLeU32(&b[704 + 4 * k], MaskWord(s.pir, k + 1));
  }
  PutLeU32(&b[1408], MaskWord(all, 0));  // PIR enabled
  PutLeU32(&b[1412], MaskWord(s.pir, 0));
  // One byte per channel in two runs: channel 31 lands at 331, channel 32 at 448 and channel 40 at
  // 456. The second run has room for 256 channels before the PIR words at 704.
  for (size_t c = 0; c < cfg.channels.size() && c < kMaskChannels; ++c)
    b[c < 32 ? 300 + c : 448 + (c - 32)] = cfg.channels[c].recordState;
  // Run-time writes follow the configured ones, so they win where both touch the same bytes.
  ApplyRecordPatches(b, cfg.allStatusPatches);
  ApplyRecordPatches(b, s.allStatus);
  return b;
}

namespace {

constexpr uint32_t kAbilityLight = 1u << 26;

}  // namespace

std::vector<uint8_t> BuildChannelStatus(const DevSimConfig& cfg, const DeviceState& s) {
  const size_t stride = cfg.channelRecordBytes;
  std::vector<uint8_t> b(stride * cfg.channels.size(), 0);
  for (size_t c = 0; c < cfg.channels.size(); ++c) {
    const ChannelConfig& ch = cfg.channels[c];
    uint8_t r[kChannelStatusBytes] = {};
    PutLeU32(r, static_cast<uint32_t>(stride));
    if (ch.ip) {
      PutLeU32(r + 8, kIpcDevTypeLow);
      PutLeU32(r + 12, kIpcDevTypeHigh);
      r[46] = 1;                           // IPC device type flag
      PutLeU32(r + 48, kIpcProtocolPrivate);
      r[184] = kChnModeIp;
    }
    // The 20 bytes end at offset 35, just before the online state; the longer copy at 56 ends at
    // 183, just before the mode byte.
    PutFieldText(r + 16, 20, ch.name);
    r[36] = ChannelOnline(cfg, s, static_cast<uint32_t>(c)) ? 2 : 0;  // 2: online
    r[37] = ch.recordState != 0 ? 1 : 0;   // recording
    r[39] = s.motion.test(c) ? 1 : 0;
    r[40] = s.io.test(c) ? 1 : 0;
    r[41] = s.videoLoss.test(c) ? 1 : 0;
    r[45] = static_cast<uint8_t>(c);
    // Main and sub stream, and the flood light with its siren when offered.
    PutLeU32(r + 52, 3u | (ch.light ? kAbilityLight : 0u));
    PutFieldText(r + 56, 128, ch.name);
    // The record is built in full and then cut or padded to the stride: a stride of 100 sends
    // bytes 0 to 99, one of 400 leaves bytes 312 to 399 zero.
    std::memcpy(&b[c * stride], r, stride < sizeof r ? stride : sizeof r);
  }
  return b;
}

std::vector<uint8_t> BuildAlarmRecord(const DevSimConfig& cfg, const DeviceState& s, uint16_t subType,
                                      uint32_t channel, int32_t value, uint32_t alarmType) {
  const bool longForm = cfg.device.longAlarmRecords || subType == kMsgSubTypeAlarmVideoLoss;
  std::vector<uint8_t> b(longForm ? kAlarmLongBytes : kAlarmShortBytes, 0);
  if (subType == kMsgSubTypeDevState) {
    // Channel number and connection state (2 online).
    PutLeU32(&b[0], channel);
    PutLeU32(&b[4], static_cast<uint32_t>(value));
    if (longForm) {
      PutLeU32(&b[24], 3);
    } else {
      PutLeU32(&b[20], 3);
    }
    return b;
  }
  if (!longForm) {
    PutLeU32(&b[0], channel);
    PutLeU32(&b[4], static_cast<uint32_t>(value));
    PutReportTimeNow(&b[8]);
    PutLeU32(&b[24], alarmType);
    return b;
  }
  ChannelMask mask, states;
  mask.set(channel);
  // For a kind with a stored mask the value argument is ignored, so the caller must update
  // DeviceState before building the report. With channels 1 and 3 in motion, a report for channel
  // 3 carries mask 0x8 and states 0xA.
  if (const ChannelMask* kind = KindMask(s, subType)) {
    states = *kind;
  } else if (value) {
    states.set(channel);
  }
  PutLeU32(&b[0], MaskWord(mask, 0));
  PutLeU32(&b[4], MaskWord(states, 0));
  PutReportTimeNow(&b[8]);
  for (uint32_t k = 0; k < 8; ++k) {
    PutLeU32(&b[28 + 4 * k], MaskWord(mask, k + 1));
    PutLeU32(&b[60 + 4 * k], MaskWord(states, k + 1));
  }
  PutLeU32(&b[100], alarmType);
  return b;
}

}  // namespace devsim
