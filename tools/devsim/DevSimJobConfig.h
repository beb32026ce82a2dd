// Settings of the device's firmware upgrade and picture services, the
// [upgrade] and [pictures] sections of the configuration (README.md).
#pragma once

#include <cstdint>
#include <string>

namespace devsim {

struct UpgradeConfig {
  uint32_t wantedParts = 0xFFFFFFFFu;  // part numbers asked for in modes 3 and 6
  uint32_t flashSteps = 4;             // flash progress messages before the end (modes 3, 6)
  uint16_t rawStreamAnswer = 0;        // mode 7: the final answer after a good file (0 success)
};

enum class StillFormat : uint8_t { Jpeg = 1, Png = 2 };

struct PictureConfig {
  uint32_t stored = 3;                         // stored pictures per channel
  uint32_t intervalS = 60;                     // between two stored pictures of a channel
  StillFormat thumbnailFormat = StillFormat::Jpeg;
  // The device information announces picture playback (bit 11 of
  // "ControlBitArray" word 0), so that clients page through the pictures.
  bool announcePlayback = false;
};

// Applies one key of the section; false for an unknown key or a bad value.
bool ApplyUpgradeKey(UpgradeConfig& cfg, const std::string& key, const std::string& value);
bool ApplyPictureKey(PictureConfig& cfg, const std::string& key, const std::string& value);

}  // namespace devsim
