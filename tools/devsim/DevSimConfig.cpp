/*
 * Turns INI text or an INI file into a checked DevSimConfig. The inih parser hands each setting to
 * CollectEntry, which only stores it; Build then starts from the defaults and lets a Builder apply
 * the stored entries in two passes, device-wide sections before channel and user sections, and
 * validate the whole. The first setting that is refused ends the work with an error text, and the
 * caller's object is replaced only after everything has passed. The small parsers at the top
 * return false for a bad value and leave the error text to the Builder.
 */
#include "devsim/DevSimConfig.h"

#include <ini.h>

#include "devsim/DevSimConfigParse.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "devsim/DevSimPatch.h"
#include "devsim/DevSimStorm.h"

namespace devsim {
namespace {

struct Entry {
  std::string section;
  std::string key;
  std::string value;
  int line;
};

// Entries are gathered in file order before being applied, because the Builder walks them twice.
struct Collector {
  std::vector<Entry> entries;
  int line = 0;
};

// inih takes a nonzero return as success, so values are not judged here and a nonzero parse result
// points to the syntax, not to a setting.
int CollectEntry(void* user, const char* section, const char* name, const char* value) {
  auto* c = static_cast<Collector*>(user);
  if (!name) return 1;  // a bare section header
  c->entries.push_back({section ? section : "", name, value ? value : "", ++c->line});
  return 1;
}

// Matching is exact and in lower case: "Yes" is refused, and out then keeps its value.
bool ParseBool(const std::string& text, bool& out) {
  if (text == "1" || text == "yes" || text == "true" || text == "on") return out = true, true;
  if (text == "0" || text == "no" || text == "false" || text == "off") return out = false, true;
  return false;
}

bool ParseColour(const std::string& text, Rgb& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint64_t v = 0;
  // The "0x" prefix makes the digits read as hexadecimal: "#C81E1E" becomes 0xC81E1E, which splits
  // into r = 200, g = 30, b = 30.
  if (!ParseUnsigned("0x" + text.substr(1), 0xFFFFFF, v)) return false;
  out.r = static_cast<uint8_t>(v >> 16);
  out.g = static_cast<uint8_t>(v >> 8);
  out.b = static_cast<uint8_t>(v);
  return true;
}

// "all", "none", or a list of channels and ranges: "0,2,4-7".
bool ParseMask(const std::string& text, ChannelMask& out) {
  // The mask is cleared before parsing, so a refused text can leave out with just the items read
  // before the bad one.
  out.reset();
  if (text == "all") return out.set(), true;
  if (text == "none" || text.empty()) return true;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    // An item without a dash is a range of one: "0,2,4-7" sets bits 0, 2, 4, 5, 6 and 7. A
    // reversed range such as "7-4" is refused.
    const size_t dash = item.find('-');
    uint64_t first = 0, last = 0;
    if (dash == std::string::npos) {
      if (!ParseUnsigned(item, kMaskChannels - 1, first)) return false;
      last = first;
    } else if (!ParseUnsigned(item.substr(0, dash), kMaskChannels - 1, first) ||
               !ParseUnsigned(item.substr(dash + 1), kMaskChannels - 1, last) || last < first) {
      return false;
    }
    for (uint64_t c = first; c <= last; ++c) out.set(c);
  }
  return true;
}

bool ParseCodec(const std::string& text, VideoCodec& out) {
  if (text == "h264") return out = VideoCodec::H264, true;
  if (text == "h265") return out = VideoCodec::H265, true;
  return false;
}

// Applies one key of a stream profile ("codec", "width", ...).
bool ApplyStreamKey(StreamProfile& p, const std::string& key, const std::string& value) {
  uint64_t v = 0;
  if (key == "codec") return ParseCodec(value, p.codec);
  if (key == "width" || key == "height") {
    // Accepts even sizes from 64 to 4096: 176 passes, 175 does not.
    if (!ParseUnsigned(value, 4096, v) || v < 64 || v % 2 != 0) return false;
    (key == "width" ? p.width : p.height) = static_cast<uint16_t>(v);
    return true;
  }
  if (key == "fps") {
    if (!ParseUnsigned(value, 120, v) || v == 0) return false;
    p.fps = static_cast<uint8_t>(v);
    return true;
  }
  if (key == "bitrate_kbps") {
    if (!ParseUnsigned(value, 100000, v) || v < 16) return false;
    p.bitrateKbps = static_cast<uint32_t>(v);
    return true;
  }
  if (key == "gop") {
    if (!ParseUnsigned(value, 600, v) || v == 0) return false;
    p.gop = static_cast<uint32_t>(v);
    return true;
  }
  if (key == "v_interval") {
    // 0 turns the interval off and 1 is refused. The comparison with the stream's gop waits for
    // Validate, since the two keys may come in either order.
    if (!ParseUnsigned(value, 599, v) || v == 1) return false;
    p.vInterval = static_cast<uint32_t>(v);
    return true;
  }
  return false;
}

// Applies entries to the configuration it refers to, which must outlive it. The channel count and
// the two stream templates are held here until the channels can be built from them.
class Builder {
 public:
  explicit Builder(DevSimConfig& cfg) : m_cfg(cfg) {}

  bool Apply(const std::vector<Entry>& entries, std::string& error) {
    // Device-wide sections first: the channel count and stream defaults must
    // be known before channel and user sections refine them.
    for (const Entry& e : entries) {
      if (IsChannelOrUser(e.section)) continue;
      if (!ApplyGlobal(e)) return Fail(e, error);
    }
    // Channels are built from the finished templates, so [main] and [sub] reach each channel
    // wherever they stand in the file, and a channel section then overrides its own copy.
    m_cfg.channels.clear();
    for (uint32_t c = 0; c < m_channelCount; ++c) {
      ChannelConfig ch;
      ch.colour = DefaultChannelColour(c);
      ch.name = "CH" + std::to_string(c + 1);
      ch.main = m_main;
      ch.sub = m_sub;
      m_cfg.channels.push_back(ch);
    }
    bool usersGiven = false;
    for (const Entry& e : entries) {
      if (!IsChannelOrUser(e.section)) continue;
      if (e.section.rfind("user ", 0) == 0 && !usersGiven) {
        m_cfg.users.clear();
        usersGiven = true;
      }
      if (!ApplySectioned(e)) return Fail(e, error);
    }
    return Validate(error);
  }

 private:
  static bool IsChannelOrUser(const std::string& s) {
    return s.rfind("channel ", 0) == 0 || s.rfind("user ", 0) == 0;
  }

  static bool Fail(const Entry& e, std::string& error) {
    error = "bad setting [" + e.section + "] " + e.key + " = " + e.value;
    return false;
  }

  // The limit keeps the number within the target type, so the cast loses nothing; a refused value
  // leaves out unchanged. U16 and U32 work the same way.
  bool U8(const std::string& v, uint8_t& out, uint64_t max = 255) {
    uint64_t x;
    if (!ParseUnsigned(v, max, x)) return false;
    out = static_cast<uint8_t>(x);
    return true;
  }
  bool U16(const std::string& v, uint16_t& out) {
    uint64_t x;
    if (!ParseUnsigned(v, 0xFFFF, x)) return false;
    out = static_cast<uint16_t>(x);
    return true;
  }
  bool U32(const std::string& v, uint32_t& out, uint64_t max = 0xFFFFFFFFull) {
    uint64_t x;
    if (!ParseUnsigned(v, max, x)) return false;
    out = static_cast<uint32_t>(x);
    return true;
  }

  bool ApplyGlobal(const Entry& e) {
    DeviceConfig& d = m_cfg.device;
    const std::string& k = e.key;
    const std::string& v = e.value;
    // Service sections are claimed first and never reach the chain below, where an unknown section
    // or key is an error and is not skipped.
    if (IsServiceSection(e.section)) return ApplyServiceSetting(m_cfg.services, e.section, k, v);
    if (e.section == "device") {
      if (k == "type") return U8(v, d.deviceType, 15);
      if (k == "low_type") return U32(v, d.lowType);
      if (k == "name") return Text(v, 35, d.name);
      if (k == "version") return Text(v, 35, d.version);
      if (k == "mac") return Text(v, 35, d.mac);
      if (k == "product") return Text(v, 23, d.product);
      if (k == "serial") return Text(v, 33, d.serial);
      if (k == "device_id") return U32(v, d.deviceId);
      if (k == "channels") {
        uint32_t n = 0;
        // Parsed into a local so that a refused count, 0 included, does not reach m_channelCount.
        if (!U32(v, n, kMaxChannels) || n == 0) return false;
        m_channelCount = n;
        return true;
      }
      if (k == "alarm_in") return U8(v, d.alarmIn);
      if (k == "alarm_out") return U8(v, d.alarmOut);
      if (k == "audio_num") return U8(v, d.audioNum);
      if (k == "video_format") return U8(v, d.videoFormat);
      if (k == "total_fps") return U16(v, d.totalFps);
      if (k == "long_alarm_records") return ParseBool(v, d.longAlarmRecords);
      if (k == "hdd_status") return U8(v, d.hddStatus);
      return false;
    }
    if (e.section == "devinfo") {
      DevInfoPatch p;
      if (!ParseRecordPatch(k, v, p)) return false;
      // Patches add up in file order; a repeated key appends another patch and does not replace
      // the earlier one.
      d.patches.push_back(p);
      return true;
    }
    if (e.section == "login") {
      if (k == "profile") {
        if (v == "srp") return m_cfg.login = LoginProfile::Srp, true;
        if (v == "legacy") return m_cfg.login = LoginProfile::Legacy, true;
        return false;
      }
      if (k == "max_users") return U32(v, m_cfg.maxUsers, 1024);
      // U32 stores the value before the lower bound is tested, so 0 is written and then refused;
      // Build discards the whole working copy in that case. Other keys with a minimum rely on this
      // too.
      if (k == "idle_timeout_s") return U32(v, m_cfg.idleTimeoutS, 3600) && m_cfg.idleTimeoutS > 0;
      if (k == "forbid_times") return U16(v, m_cfg.forbidTimes);
      return false;
    }
    if (e.section == "media") {
      if (k == "max_streams") return U32(v, m_cfg.maxStreams, 4096);
      // Just these two pack sizes are accepted, not the range between them.
      if (k == "pack_bytes") return U32(v, m_cfg.packBytes) && (m_cfg.packBytes == 1400 || m_cfg.packBytes == 8192);
      if (k == "loop_gops") return U32(v, m_cfg.loopGops, 40) && m_cfg.loopGops > 0;
      if (k == "audio") {
        if (v == "none") return m_cfg.audio = AudioCodec::None, true;
        if (v == "g711a") return m_cfg.audio = AudioCodec::G711A, true;
        if (v == "g711u") return m_cfg.audio = AudioCodec::G711U, true;
        return false;
      }
      return false;
    }
    if (e.section == "main") return ApplyStreamKey(m_main, k, v);
    if (e.section == "sub") return ApplyStreamKey(m_sub, k, v);
    if (e.section == "reports") {
      if (k == "motion_interval_ms") return U32(v, m_cfg.motionIntervalMs, 3600000);
      if (k == "status_interval_ms") return U32(v, m_cfg.statusIntervalMs, 3600000);
      if (k == "storm_rate") return U32(v, m_cfg.stormRate, kStormMaxRate);
      if (k == "storm_seconds") return U32(v, m_cfg.stormSeconds, kStormMaxSeconds) && m_cfg.stormSeconds > 0;
      if (k == "storm_delay_ms") return U32(v, m_cfg.stormDelayMs, 3600000);
      if (k == "channel_record_bytes") return U32(v, m_cfg.channelRecordBytes, 4096) && m_cfg.channelRecordBytes >= 4;
      return false;
    }
    if (e.section == "all_status") {
      DevInfoPatch p;
      if (!ParseRecordPatch(k, v, p)) return false;
      m_cfg.allStatusPatches.push_back(p);
      return true;
    }
    if (e.section == "records") return ApplyRecordsKey(m_cfg.records, k, v);
    if (e.section == "device_log") {
      DeviceLogItem item;
      // "entry" may be repeated; each one appends a log item in file order.
      if (k != "entry" || !ParseDeviceLogEntry(v, item)) return false;
      m_cfg.deviceLog.push_back(item);
      return true;
    }
    if (e.section == "ipc_param") {
      IpcParamConfig& ipc = m_cfg.ipcParams;
      if (k == "bytes") return U32(v, ipc.bytes, 393216);
      if (k == "base64") return ParseMask(v, ipc.base64);
      if (k == "fail") return ParseMask(v, ipc.fail);
      if (k == "oversize") return ParseMask(v, ipc.oversize);
      return false;
    }
    if (e.section == "upgrade") return ApplyUpgradeKey(m_cfg.upgrade, k, v);
    if (e.section == "pictures") return ApplyPictureKey(m_cfg.pictures, k, v);
    if (e.section == "talk") {
      if (k == "busy") return ParseBool(v, m_cfg.talkBusy);
      if (k == "heartbeat_ms") return U32(v, m_cfg.talkHeartbeatMs, 600000);
      return false;
    }
    return false;
  }

  bool ApplySectioned(const Entry& e) {
    const std::string& k = e.key;
    const std::string& v = e.value;
    if (e.section.rfind("channel ", 0) == 0) {
      uint64_t c = 0;
      // Channel numbers count from 0, while default names count from 1: [channel 0] starts as
      // "CH1". The second test uses the configured count, so with 4 channels [channel 4] is
      // refused.
      if (!ParseUnsigned(e.section.substr(8), kMaxChannels - 1, c) || c >= m_cfg.channels.size()) return false;
      ChannelConfig& ch = m_cfg.channels[c];
      if (k == "colour" || k == "color") return ParseColour(v, ch.colour);
      if (k == "name") return Text(v, 127, ch.name);
      if (k == "online") return ParseBool(v, ch.online);
      if (k == "ip") return ParseBool(v, ch.ip);
      if (k == "record_state") return U8(v, ch.recordState);
      if (k == "fisheye") return ParseBool(v, ch.fisheye);
      if (k == "light") return ParseBool(v, ch.light);
      // The prefix is stripped and the rest handled as a template key: "main.fps" sets fps on this
      // channel's main stream alone.
      if (k.rfind("main.", 0) == 0) return ApplyStreamKey(ch.main, k.substr(5), v);
      if (k.rfind("sub.", 0) == 0) return ApplyStreamKey(ch.sub, k.substr(4), v);
      return false;
    }
    const std::string name = e.section.substr(5);
    if (name.empty() || name.size() > 35) return false;
    UserConfig* u = nullptr;
    // Each entry looks its account up by name, so the keys of one user section, or of several with
    // the same name, gather in one UserConfig.
    for (UserConfig& x : m_cfg.users)
      if (x.name == name) u = &x;
    if (!u) {
      // A new account starts with all channels in its four masks; a section lists a mask only to
      // narrow it.
      UserConfig fresh;
      fresh.name = name;
      fresh.preview.set();
      fresh.playback.set();
      fresh.backup.set();
      fresh.ptz.set();
      m_cfg.users.push_back(fresh);
      // Taken after push_back, which may move the elements; the pointer is used for this one entry
      // and not kept.
      u = &m_cfg.users.back();
    }
    if (k == "password") return Text(v, 35, u->password);
    if (k == "admin") return ParseBool(v, u->admin);
    if (k == "disabled") return ParseBool(v, u->disabled);
    if (k == "remote_login") return ParseBool(v, u->remoteLogin);
    if (k == "refuse") return U16(v, u->refuseCode);
    if (k == "user_set_right") return U32(v, u->userSetRight);
    if (k == "params") return ParseBool(v, u->params);
    if (k == "preview") return ParseMask(v, u->preview);
    if (k == "playback") return ParseMask(v, u->playback);
    if (k == "backup") return ParseMask(v, u->backup);
    if (k == "ptz") return ParseMask(v, u->ptz);
    return false;
  }

  static bool Text(const std::string& v, size_t maxBytes, std::string& out) {
    if (v.size() > maxBytes) return false;
    out = v;
    return true;
  }

  // Checks the rules that span several keys, which can be judged only once all entries are
  // applied. They run per channel because a channel may override its templates.
  bool Validate(std::string& error) {
    if (m_cfg.users.empty()) {
      error = "no [user NAME] section";
      return false;
    }
    for (const ChannelConfig& ch : m_cfg.channels) {
      for (const StreamProfile* p : {&ch.main, &ch.sub}) {
        // Widened to 64 bits before multiplying. For example, gop 25 with loop_gops 39 gives 975
        // frames and passes, while 40 gives 1000 and is refused.
        const uint64_t loopFrames = static_cast<uint64_t>(p->gop) * m_cfg.loopGops;
        if (loopFrames > 999) {
          error = "gop x loop_gops must stay below 1000 frames (the counter has three digits)";
          return false;
        }
        // With gop 25 an interval of 24 is the largest allowed; 0 means off and skips both
        // conditions.
        if (p->vInterval != 0 && (p->vInterval >= p->gop || p->codec != VideoCodec::H264)) {
          error = "v_interval needs an H.264 stream and must stay below its gop";
          return false;
        }
      }
    }
    return ValidateRecords(m_cfg.records, static_cast<uint32_t>(m_cfg.channels.size()), error);
  }

  DevSimConfig& m_cfg;
  uint32_t m_channelCount = 4;
  StreamProfile m_main;
  // The same sub stream values as in DefaultConfig; the two need to change together if the
  // defaults are to agree.
  StreamProfile m_sub{VideoCodec::H264, 176, 144, 25, 128, 25};
};

// Works on a scratch copy and moves it to out at the end, so a failed build leaves the caller's
// configuration as it was. The default channels are dropped too, so the V interval DefaultConfig
// gives its fourth channel does not carry over to a parsed configuration.
bool Build(const Collector& c, DevSimConfig& out, std::string& error) {
  DevSimConfig cfg = DefaultConfig();
  cfg.channels.clear();
  cfg.users.clear();  // a configuration names its own accounts
  Builder b(cfg);
  if (!b.Apply(c.entries, error)) return false;
  out = std::move(cfg);
  return true;
}

}  // namespace

bool ParseConfigUnsigned(const std::string& text, uint64_t maxValue, uint64_t& out) {
  return ParseUnsigned(text, maxValue, out);
}
bool ParseConfigDecimal(const std::string& text, uint64_t maxValue, uint64_t& out) {
  // Digits only, so signs, spaces and a "0x" prefix are refused. At most 10 digits means
  // 9999999999 at the largest, which fits 64 bits, so stoull cannot throw. A number above maxValue
  // is still written to out before false is returned.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoull(text);
  return out <= maxValue;
}
bool ParseConfigMask(const std::string& text, ChannelMask& out) { return ParseMask(text, out); }

// Compares the exact name, case included. The pointer leads into users and is valid only until
// that vector changes; null means no such account.
const UserConfig* DevSimConfig::FindUser(const std::string& name) const {
  for (const UserConfig& u : users)
    if (u.name == name) return &u;
  return nullptr;
}

Rgb DefaultChannelColour(uint32_t channel) {
  // Distinct, saturated colours that stay apart after encoding.
  static const Rgb kPalette[] = {
      {200, 30, 30},  {30, 160, 40},  {30, 60, 200},  {220, 200, 30}, {190, 40, 190}, {30, 180, 190},
      {230, 120, 20}, {110, 50, 170}, {120, 120, 120}, {20, 100, 90}, {150, 90, 40},  {230, 110, 150},
  };
  // Colours repeat after twelve channels: channel 12 looks like channel 0.
  return kPalette[channel % (sizeof kPalette / sizeof kPalette[0])];
}

// Gives a configuration that works without a file: four channels and one administrator with all
// channels in every mask. It does not pass through Validate, so changes here must keep those rules
// by hand.
DevSimConfig DefaultConfig() {
  DevSimConfig cfg;
  StreamProfile sub{VideoCodec::H264, 176, 144, 25, 128, 25};
  for (uint32_t c = 0; c < 4; ++c) {
    ChannelConfig ch;
    ch.colour = DefaultChannelColour(c);
    ch.name = "CH" + std::to_string(c + 1);
    ch.sub = sub;
    cfg.channels.push_back(ch);
  }
  // The fourth channel's main stream holds "V" frames, five pictures apart.
  cfg.channels[3].main.vInterval = kDefaultVInterval;
  UserConfig admin;
  admin.name = "admin";
  admin.password = "devsim";
  admin.admin = true;
  admin.userSetRight = 0xFFFFFFFF;
  admin.preview.set();
  admin.playback.set();
  admin.backup.set();
  admin.ptz.set();
  cfg.users.push_back(admin);
  return cfg;
}

bool ParseConfigText(const std::string& text, DevSimConfig& out, std::string& error) {
  Collector c;
  // inih returns the number of the first line it could not parse, or 0 when all went well.
  const int rc = ini_parse_string(text.c_str(), CollectEntry, &c);
  if (rc != 0) {
    error = "configuration syntax error on line " + std::to_string(rc);
    return false;
  }
  return Build(c, out, error);
}

bool LoadConfigFile(const std::string& path, DevSimConfig& out, std::string& error) {
  Collector c;
  const int rc = ini_parse(path.c_str(), CollectEntry, &c);
  // A negative result, such as when the file cannot be opened, carries no line number and so gets
  // its own message; a positive one is the first bad line.
  if (rc < 0) {
    error = "cannot read configuration file " + path;
    return false;
  }
  if (rc > 0) {
    error = path + ": syntax error on line " + std::to_string(rc);
    return false;
  }
  return Build(c, out, error);
}

}  // namespace devsim
