// Message types, sub-types and fixed values of the parameter transactions
// and device commands. (Kept here until the message catalogue takes them.)
#pragma once

#include <cstdint>

namespace qvnet {


// Remote tests of this type travel as a parameter query (211) with this
// sub-type, and their replies are unpacked into their list elements.
constexpr uint16_t kRemoteTestUnpacked = 723;
// Parameter type whose short device records keep the device's own size.
constexpr uint32_t kParamTypeKeepsDeviceSize = 524;

constexpr uint16_t kPtzReadPosition = 52;  // the reply is copied back into the body
constexpr uint32_t kPtzBodyBytes = 44;
constexpr uint32_t kPtzReplyCopyBytes = 32;
constexpr uint32_t kPtzReplyCopyOffset = 4;

constexpr uint32_t kParamDefaultTimeoutMs = 25000;
constexpr uint32_t kParamLongTimeoutMs = 30000;  // temporary and JSON queries
constexpr uint32_t kPtzTimeoutMs = 5000;

// Second-socket exchanges (log query, parameter file import and export).
constexpr uint32_t kSecondSocketSendTimeoutMs = 5000;
constexpr uint32_t kSecondSocketRecvTimeoutMs = 15000;
constexpr uint32_t kSecondSocketConnectTimeoutMs = 5000;
constexpr uint32_t kSecondSocketRecvBufferBytes = 1048576;
constexpr uint32_t kLogQueryBodyBytes = 32;
constexpr uint32_t kParamFileFirstBodyBytes = 8;
constexpr uint32_t kImportHeadBytes = 40;

}  // namespace qvnet
