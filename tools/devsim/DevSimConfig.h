// What one simulated device is: its identity, channels and stream profiles,
// its accounts with their rights, and how it behaves where devices differ
// (login profile, limits, pack size, reports). Read from an INI file or text.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimDeviceLog.h"
#include "devsim/DevSimServiceConfig.h"
#include "devsim/DevSimRecordsConfig.h"
#include "devsim/DevSimJobConfig.h"

namespace devsim {

constexpr uint32_t kMaxChannels = 128;   // channel numbers travel in 7 bits of a frame header
constexpr size_t kMaskChannels = 288;    // rights and alarm masks: 32 bits plus 8 x 32 extended

enum class VideoCodec { H264, H265 };
enum class AudioCodec { None, G711A, G711U };
enum class LoginProfile {
  Srp,     // plain logins are answered with 10000; credentials only through the handshake
  Legacy,  // no handshake: the login body's user name and password are checked
};

struct StreamProfile {
  VideoCodec codec = VideoCodec::H264;
  uint16_t width = 352;
  uint16_t height = 288;
  uint8_t fps = 25;
  uint32_t bitrateKbps = 512;
  uint32_t gop = 25;  // frames from one key frame to the next
  uint32_t vInterval = 0;  // H.264: a "V" frame every this many frames of a GOP (0: none)
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct ChannelConfig {
  Rgb colour;
  std::string name;
  bool online = true;
  bool ip = false;           // an IP channel (its status record names the camera); else analogue
  uint8_t recordState = 0;   // record state code in the all-status report
  bool fisheye = false;  // sends a fisheye picture, its frames marked as fisheye frames
  bool light = false;    // offers the flood light and siren (abilities bit 26 of its status record)
  StreamProfile main;
  StreamProfile sub;
};

using ChannelMask = std::bitset<kMaskChannels>;

struct UserConfig {
  std::string name;
  std::string password;
  bool admin = false;
  bool disabled = false;        // login refused with 14
  bool remoteLogin = true;      // false: login refused with 50
  uint16_t refuseCode = 0;      // non-zero: every login of this user is refused with it
  uint32_t userSetRight = 0;
  bool params = true;           // false: parameter requests refused with 50
  ChannelMask preview, playback, backup, ptz;
};

// One raw write into the device information block, for fields that have no
// named key (capability flags and the like).
struct DevInfoPatch {
  uint32_t offset = 0;
  uint8_t width = 0;      // 1, 2 or 4 for numbers; 0 for text
  uint32_t value = 0;
  std::string text;
  uint32_t textBytes = 0;  // field size of a text
};

struct DeviceConfig {
  uint8_t deviceType = 6;   // HighType bits 8-11
  uint32_t lowType = 0;
  std::string name = "DevSim";
  std::string version = "V1.0.0";
  std::string mac = "02:00:00:00:00:01";
  std::string product = "DEVSIM";
  std::string serial = "DEVSIM0001";
  uint32_t deviceId = 1;
  uint8_t alarmIn = 4;
  uint8_t alarmOut = 1;
  uint8_t audioNum = 1;
  uint8_t videoFormat = 0;
  uint16_t totalFps = 0;          // 0: the sum of the main streams' rates
  bool longAlarmRecords = true;   // "GetAlarmChns": 616-byte alarm records instead of 36
  uint8_t hddStatus = 0;          // first disk's state in the all-status report
  std::vector<DevInfoPatch> patches;
};

// The IP camera parameters of the JSON channel ([ipc_param]; DevSimIpcParams.h).
struct IpcParamConfig {
  uint32_t bytes = 1024;  // each channel's seeded blob
  ChannelMask base64;     // channels answering "InfoType" "base64"
  ChannelMask fail;       // channels whose reads and writes fail
  ChannelMask oversize;   // channels whose read answers 393217 bytes
};

struct DevSimConfig {
  DeviceConfig device;
  LoginProfile login = LoginProfile::Srp;
  uint32_t maxUsers = 16;           // logged-in connections; more are refused with 66
  uint32_t maxStreams = 64;         // live streams; more are refused with 65
  uint32_t idleTimeoutS = 30;       // a logged-in connection silent this long is closed
  uint32_t packBytes = 1400;        // frame bytes per pack: 1400 or 8192
  uint32_t loopGops = 1;            // GOPs in each channel's picture loop
  uint16_t forbidTimes = 5;         // body of a refusal with 18
  AudioCodec audio = AudioCodec::None;
  uint32_t motionIntervalMs = 0;    // 0: no motion alarms on a timer
  uint32_t statusIntervalMs = 0;    // 0: no all-status reports on a timer
  uint32_t stormRate = 0;           // alarms a second of a storm at start; 0: none
  uint32_t stormSeconds = 10;       // how long that storm lasts
  uint32_t stormDelayMs = 0;        // when it begins, after the start
  uint32_t channelRecordBytes = 312;  // size of each channel status record (611)
  std::vector<DevInfoPatch> allStatusPatches;  // raw writes into the all-status report
  bool talkBusy = false;            // every talk open is answered "busy" (20)
  uint32_t talkHeartbeatMs = 5000;  // heartbeat packs of a half-duplex talk; 0: none
  UpgradeConfig upgrade;             // [upgrade]
  PictureConfig pictures;            // [pictures]
  std::vector<ChannelConfig> channels;
  std::vector<UserConfig> users;
  ServiceConfig services;           // parameter blocks, LAN settings
  RecordsConfig records;            // the recordings it keeps ([records])
  std::vector<DeviceLogItem> deviceLog;  // entries of its own log ([device_log] entry)
  IpcParamConfig ipcParams;         // [ipc_param]

  const UserConfig* FindUser(const std::string& name) const;
};

// A four-channel device with one administrator ("admin", password "devsim"):
// test data, not a product default.
// The V-frame interval of the built-in device's fourth channel (main stream).
constexpr uint32_t kDefaultVInterval = 5;
DevSimConfig DefaultConfig();

// Both return false with a line naming the bad key or value.
bool LoadConfigFile(const std::string& path, DevSimConfig& out, std::string& error);
bool ParseConfigText(const std::string& text, DevSimConfig& out, std::string& error);

// The colour of a channel that has none configured.
Rgb DefaultChannelColour(uint32_t channel);

}  // namespace devsim
