/*
 * Applies service settings to a ServiceConfig, one key at a time. ApplyServiceSetting chooses the
 * handler by section name, and numbered sections find or create their entry, so the keys of one
 * section gather in one object. IsServiceSection has to be asked first, because a section that is
 * neither a camera nor "lan" is taken as a parameter section. A refused setting can leave a new or
 * partly filled entry behind, so false is no promise that the configuration is unchanged.
 */
#include "devsim/DevSimServiceConfig.h"

#include <arpa/inet.h>

#include "devsim/DevSimConfigParse.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr size_t kMaxParamType = 0xFFFF;

// inet_pton wants all four decimal parts, so "10.1" and an empty text are refused.
bool IsDottedIpv4(const std::string& text) {
  in_addr a{};
  return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

// A block must hold its own size in its first u32.
bool ValidBlock(const std::vector<uint8_t>& b) { return b.size() >= 4 && LeU32(b.data()) == b.size(); }

// The reference points into config.params and ends with the next call that adds an entry.
ParamSeed& SeedOf(ServiceConfig& config, uint16_t type) {
  for (ParamSeed& s : config.params)
    if (s.type == type) return s;
  config.params.push_back(ParamSeed{});
  config.params.back().type = type;
  return config.params.back();
}

// A new camera goes in front of the first larger number, which keeps the list ascending whatever
// the order of the sections: 3 goes between 1 and 5. The reference lasts until the next insertion.
FoundCamera& CameraOf(ServiceConfig& config, uint32_t number) {
  for (FoundCamera& c : config.foundCameras)
    if (c.number == number) return c;
  auto at = config.foundCameras.begin();
  while (at != config.foundCameras.end() && at->number < number) ++at;
  FoundCamera camera;
  camera.number = number;
  return *config.foundCameras.insert(at, camera);
}

bool ApplyFoundCamera(ServiceConfig& config, const std::string& section, const std::string& key,
                      const std::string& value) {
  constexpr size_t kTextBytes = 35;  // the record's char[36] with its terminator
  constexpr size_t kKindBytes = 8;
  uint64_t n = 0;
  // 13 is the length of "found_camera " with its blank; the rest must be a number up to 255.
  if (!ParseConfigDecimal(section.substr(13), 255, n)) return false;
  FoundCamera& camera = CameraOf(config, uint32_t(n));
  // In these lines the assignment runs only after the check has passed, and the comma operator
  // then makes the result true; a bad value leaves the field as it was.
  if (key == "ip") return IsDottedIpv4(value) && (camera.ip = value, true);
  if (key == "port") return ParseConfigDecimal(value, 65535, n) && (camera.port = uint32_t(n), true);
  if (key == "web_port") return ParseConfigDecimal(value, 65535, n) && (camera.webPort = uint32_t(n), true);
  if (key == "kind") return value.size() <= kKindBytes && (camera.kind = value, true);
  if (key == "user") return value.size() <= kTextBytes && (camera.user = value, true);
  if (key == "password") return value.size() <= kTextBytes && (camera.password = value, true);
  if (key == "mac") return value.size() <= kTextBytes && (camera.mac = value, true);
  return false;
}

}  // namespace

bool ParseHexText(const std::string& text, std::vector<uint8_t>& out) {
  static const std::string kDigits = "0123456789abcdefABCDEF";
  // Both checks come before out is cleared, so refused text leaves it untouched, and std::stoul
  // below meets nothing but hex digits. Empty text passes and gives no bytes.
  if (text.size() % 2 != 0 || text.find_first_not_of(kDigits) != std::string::npos) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  return true;
}

bool IsServiceSection(const std::string& section) {
  return section == "lan" || section.rfind("param ", 0) == 0 || section.rfind("found_camera ", 0) == 0;
}

bool ApplyServiceSetting(ServiceConfig& config, const std::string& section, const std::string& key,
                         const std::string& value) {
  if (section.rfind("found_camera ", 0) == 0) return ApplyFoundCamera(config, section, key, value);
  if (section == "lan") {
    LanConfig& lan = config.lan;
    uint64_t n = 0;
    if (key == "ip") return IsDottedIpv4(value) && (lan.ip = value, true);
    if (key == "netmask") return IsDottedIpv4(value) && (lan.netmask = value, true);
    if (key == "gateway") return IsDottedIpv4(value) && (lan.gateway = value, true);
    if (key == "dns1") return IsDottedIpv4(value) && (lan.dns1 = value, true);
    if (key == "dns2") return (value.empty() || IsDottedIpv4(value)) && (lan.dns2 = value, true);
    if (key == "web_port") return ParseConfigDecimal(value, 65535, n) && (lan.webPort = uint32_t(n), true);
    if (key == "net_mode") return ParseConfigDecimal(value, 2, n) && (lan.netMode = uint8_t(n), true);
    return false;
  }
  uint64_t type = 0;
  // The limit makes the cast to uint16_t below lossless.
  if (!ParseConfigDecimal(section.substr(6), kMaxParamType, type)) return false;
  ParamSeed& seed = SeedOf(config, static_cast<uint16_t>(type));
  // An 8-byte item has to begin with 08000000, its size in little-endian order. An empty value
  // fails, as it has no size word.
  if (key == "item") return ParseHexText(value, seed.item) && ValidBlock(seed.item);
  if (key == "list") {
    seed.list.clear();
    size_t from = 0;
    // An empty value gives an empty list. The loop still runs when from equals the size, so a
    // trailing comma yields an empty last element, which ValidBlock refuses.
    while (from <= value.size() && !value.empty()) {
      const size_t comma = value.find(',', from);
      std::vector<uint8_t> element;
      // Without a further comma the count is huge and substr stops at the end of the text.
      if (!ParseHexText(value.substr(from, comma - from), element) || !ValidBlock(element)) return false;
      seed.list.push_back(element);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    return true;
  }
  return false;
}

}  // namespace devsim
