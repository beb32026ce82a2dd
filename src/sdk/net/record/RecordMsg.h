// Message and pack types of record search, remote playback and downloads.
#pragma once

#include <cstdint>

// Record search on the connection socket.
constexpr uint16_t kMsgTypeRecordSearch = 111;     // 28-byte detail items
constexpr uint16_t kMsgTypeRecordSearchNew = 112;  // 48-byte detail items
constexpr uint16_t kRecordSearchDetail = 101;
constexpr uint16_t kRecordSearchOutline = 102;

// Remote playback and key-frame capture on a session socket.
constexpr uint16_t kMsgTypeRecordPlayOpen = 121;
constexpr uint16_t kMsgTypeRecordPlayData = 122;
constexpr uint16_t kRecordPlaySendMore = 121;  // sub-type of 122
constexpr uint16_t kRecordPlayStopSending = 122;
constexpr uint16_t kMsgTypeRecordPlayRepos = 123;
constexpr uint16_t kMsgTypeRecordPlayControl = 124;
constexpr uint16_t kMsgTypeIFrameOpen = 404;
constexpr uint16_t kMsgTypeIFrameRepos = 405;
constexpr uint16_t kMsgTypeSessionKeepAlive = 32;

// Downloads on a session socket.
constexpr uint16_t kMsgTypeDownloadRecord = 131;
constexpr uint16_t kMsgTypeDownloadPicture = 406;

// PackType of the packs a playback or download socket carries besides data.
constexpr uint8_t kPackTypeData = 0;
constexpr uint8_t kPackTypeReposDone = 1;
constexpr uint8_t kPackTypeNoMoreData = 2;
constexpr uint8_t kPackTypeEndOfFile = 3;
constexpr uint8_t kPackTypeIFrameEnd = 4;
constexpr uint8_t kPackTypeReposDoneAlt = 7;

// Play-control codes: speeds and reverse play.
constexpr uint8_t kPlaySpeedFirst = 1;
constexpr uint8_t kPlaySpeedLast = 9;
constexpr uint8_t kPlayReverseFirst = 20;
constexpr uint8_t kPlayReverseLast = 26;

inline bool IsSpeedCode(uint32_t code) { return code >= kPlaySpeedFirst && code <= kPlaySpeedLast; }
inline bool IsReverseCode(uint32_t code) { return code >= kPlayReverseFirst && code <= kPlayReverseLast; }

// Refusals shared by playback and downloads.
constexpr uint16_t kAckRecordNoRight = 50;
constexpr uint16_t kAckRecordNoRightAlt = 407;
constexpr uint16_t kAckNoBandwidth = 68;
constexpr uint16_t kAckDevicePlayback = 322;
constexpr uint16_t kAckHddFormat = 325;
constexpr uint16_t kAckModifyHdd = 360;
constexpr uint16_t kAckActivateFail = 409;
