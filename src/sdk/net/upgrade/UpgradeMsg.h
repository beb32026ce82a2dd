// Message types and codes of the firmware upgrade exchange. The request's
// MsgType follows the upgrade mode; every later message of the session uses
// the same MsgType with one of the sub-types below.
#pragma once

#include <cstdint>

#include "sdk/net/msg/MsgTypes.h"

namespace qvnet {

// Upgrade modes (the caller's choice of how the file is offered).
enum UpgradeMode : uint32_t {
  kUpgradeModeFirmware = 3,      // checksum, the device picks the parts it wants
  kUpgradeModeCameraCustom = 4,  // cameras behind a recorder (a customer camera type)
  kUpgradeModeCameraOwn = 5,     // cameras behind a recorder (the maker's cameras)
  kUpgradeModeFirmware98c = 6,   // as mode 3 with its own MsgType
  kUpgradeModeRawStream = 7,     // the file as one bare byte stream
};


constexpr uint16_t kUpgradeSubData = 761;        // one data block
constexpr uint16_t kUpgradeSubCheck = 762;       // running checksum, and the device's verdict
constexpr uint16_t kUpgradeSubDataEnd = 763;     // no more data
constexpr uint16_t kUpgradeSubFlashing = 764;    // flash progress, first body byte a percentage
constexpr uint16_t kUpgradeSubFlashDone = 765;

constexpr uint32_t kUpgradeBlockBytes = 4096;
constexpr uint32_t kUpgradeNameFieldBytes = 256;
constexpr uint32_t kUpgradeChannelMaskWords = 9;  // word 0 and words 1-8

// Bodies of the requests.
constexpr uint32_t kUpgradeFirmwareRequestFixedBytes = 536;  // + 92 per part
constexpr uint32_t kUpgradeCamerasRequestBytes = 304;
constexpr uint32_t kUpgradeRawStreamRequestBytes = 328;

// The device's refusals of the request and their status codes.

// The MsgType of a mode, 0 for a mode the session does not know.
inline uint16_t UpgradeMsgTypeOf(uint32_t mode) {
  switch (mode) {
    case kUpgradeModeFirmware: return kMsgTypeUpgradeFirmware;
    case kUpgradeModeFirmware98c: return kMsgTypeUpgradeFirmware98c;
    case kUpgradeModeCameraCustom:
    case kUpgradeModeCameraOwn: return kMsgTypeUpgradeCameras;
    case kUpgradeModeRawStream: return kMsgTypeUpgradeRawStream;
    default: return 0;
  }
}

}  // namespace qvnet
