// Configuration of the device services beyond login and streams: the
// parameter blocks the device starts with (also its factory defaults) and
// the network settings its LAN responder reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

// One binary parameter block: the item (its first u32 its size) and the
// list elements (each beginning with its own size).
struct ParamSeed {
  uint16_t type = 0;
  std::vector<uint8_t> item;
  std::vector<std::vector<uint8_t>> list;
};

struct LanConfig {
  std::string ip;  // empty: the listen address
  std::string netmask = "255.0.0.0";
  std::string gateway = "127.0.0.1";
  std::string dns1 = "127.0.0.1";
  std::string dns2;
  uint32_t webPort = 80;
  uint8_t netMode = 2;  // 0 DHCP, 1 PPPoE, 2 static
};

// A camera the device's IP camera search finds ([found_camera N], in the
// order of N).
struct FoundCamera {
  uint32_t number = 0;
  std::string ip = "0.0.0.0";
  uint32_t port = 0;
  uint32_t webPort = 80;
  std::string kind = "IPC";  // at most 8 bytes: "NVR…" is a recorder
  std::string user;
  std::string password;
  std::string mac;
};

struct ServiceConfig {
  std::vector<ParamSeed> params;
  LanConfig lan;
  std::vector<FoundCamera> foundCameras;
};

// [param N] (item, list), [lan] and [found_camera N] keys; false for an unknown key or a bad value.
bool IsServiceSection(const std::string& section);
bool ApplyServiceSetting(ServiceConfig& config, const std::string& section, const std::string& key,
                         const std::string& value);

// "0a0b..." into bytes; false for odd lengths or other characters.
bool ParseHexText(const std::string& text, std::vector<uint8_t>& out);

}  // namespace devsim
