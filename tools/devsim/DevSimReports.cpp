#include "devsim/DevSimReports.h"

#include <cstring>
#include <ctime>

#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

// Year u16, then month, day, hour, minute, second and a reserved byte (UTC).
void PutNow(uint8_t* p) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  PutLeU16(p, static_cast<uint16_t>(tm.tm_year + 1900));
  p[2] = static_cast<uint8_t>(tm.tm_mon + 1);
  p[3] = static_cast<uint8_t>(tm.tm_mday);
  p[4] = static_cast<uint8_t>(tm.tm_hour);
  p[5] = static_cast<uint8_t>(tm.tm_min);
  p[6] = static_cast<uint8_t>(tm.tm_sec);
}

uint32_t Word(const ChannelMask& m, uint32_t word) {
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

ChannelMask Offline(const DevSimConfig& cfg, const DeviceState& s) {
  ChannelMask m = s.videoLoss;
  for (size_t c = 0; c < cfg.channels.size(); ++c)
    if (!cfg.channels[c].online) m.set(c);
  return m;
}

void PutText(uint8_t* p, size_t field, const std::string& text) {
  std::memcpy(p, text.data(), text.size() < field ? text.size() : field - 1);
}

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

std::vector<uint8_t> BuildAllStatus(const DevSimConfig& cfg, const DeviceState& s) {
  std::vector<uint8_t> b(kAllStatusBytes, 0);
  const ChannelMask all = AllChannels(cfg);
  PutNow(b.data());
  PutLeU32(&b[8], Word(all, 0));          // recording enabled
  PutLeU32(&b[16], Word(all, 0));         // motion detection enabled
  PutLeU32(&b[20], Word(s.motion, 0));
  PutLeU32(&b[24], Word(all, 0));         // I/O alarms enabled
  PutLeU32(&b[28], Word(s.io, 0));
  PutLeU32(&b[32], Word(Offline(cfg, s), 0));
  b[36] = cfg.device.hddStatus;
  for (uint32_t k = 0; k < 8; ++k) {
    PutLeU32(&b[384 + 4 * k], Word(s.motion, k + 1));
    PutLeU32(&b[416 + 4 * k], Word(s.io, k + 1));
    PutLeU32(&b[704 + 4 * k], Word(s.pir, k + 1));
  }
  PutLeU32(&b[1408], Word(all, 0));       // PIR enabled
  PutLeU32(&b[1412], Word(s.pir, 0));
  return b;
}

std::vector<uint8_t> BuildChannelStatus(const DevSimConfig& cfg, const DeviceState& s) {
  std::vector<uint8_t> b(kChannelStatusBytes * cfg.channels.size(), 0);
  const ChannelMask offline = Offline(cfg, s);
  for (size_t c = 0; c < cfg.channels.size(); ++c) {
    uint8_t* r = &b[c * kChannelStatusBytes];
    PutLeU32(r, kChannelStatusBytes);
    PutText(r + 16, 20, cfg.channels[c].name);
    r[36] = offline.test(c) ? 0 : 2;      // 2: online
    r[41] = s.videoLoss.test(c) ? 1 : 0;
    r[45] = static_cast<uint8_t>(c);
    PutLeU32(r + 52, 3);                   // main and sub stream
    PutText(r + 56, 128, cfg.channels[c].name);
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
    PutNow(&b[8]);
    PutLeU32(&b[24], alarmType);
    return b;
  }
  ChannelMask mask, states;
  mask.set(channel);
  if (const ChannelMask* kind = KindMask(s, subType)) {
    states = *kind;
  } else if (value) {
    states.set(channel);
  }
  PutLeU32(&b[0], Word(mask, 0));
  PutLeU32(&b[4], Word(states, 0));
  PutNow(&b[8]);
  for (uint32_t k = 0; k < 8; ++k) {
    PutLeU32(&b[28 + 4 * k], Word(mask, k + 1));
    PutLeU32(&b[60 + 4 * k], Word(states, k + 1));
  }
  PutLeU32(&b[100], alarmType);
  return b;
}

}  // namespace devsim
