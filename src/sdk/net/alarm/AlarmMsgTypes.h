// Message types and fixed values of the alarm information and alarm
// parameter sessions. (Kept here until the message catalogue takes them.)
#pragma once

#include <cstdint>

namespace qvnet {

constexpr uint8_t kAlarmInfoStreamType = 5;
constexpr uint32_t kAlarmInfoOpenBytes = 12;
constexpr uint32_t kAlarmParamOpenBytes = 264;

constexpr int32_t kAlarmSessionAttempts = 2147483647;  // practically unlimited
constexpr uint32_t kAlarmRetryWaitMs = 10000;
constexpr uint32_t kAlarmRecvBufferBytes = 1048576;
constexpr uint32_t kAlarmSendTimeoutMs = 3000;
constexpr uint32_t kAlarmInfoRecvTimeoutMs = 30000;
constexpr uint32_t kAlarmParamRecvTimeoutMs = 5000;
constexpr uint32_t kAlarmConnectTimeoutMs = 5000;
constexpr uint32_t kAlarmParamHeartbeatMs = 5000;
constexpr uint32_t kAlarmParamSendWaitMs = 5000;
constexpr int32_t kAlarmParamMaxUnanswered = 4;
constexpr int kAlarmParamStopPosts = 5;
// Large messages on cloud-identified connections go out in paced chunks.
constexpr uint32_t kAlarmPacedAboveBytes = 102400;
constexpr uint32_t kAlarmPaceChunkBytes = 1024;
constexpr uint32_t kAlarmPaceDelayMs = 5;

}  // namespace qvnet
