// Message and pack types of record search, remote playback and downloads.
#pragma once

#include <cstdint>

namespace qvnet {

// Record search on the connection socket.
constexpr uint16_t kRecordSearchDetail = 101;
constexpr uint16_t kRecordSearchOutline = 102;

// Remote playback and key-frame capture on a session socket.

// Downloads on a session socket.

// PackType of the packs a playback or download socket carries besides data.

// Play-control codes: speeds and reverse play.
constexpr uint8_t kPlaySpeedFirst = 1;
constexpr uint8_t kPlaySpeedLast = 9;
constexpr uint8_t kPlayReverseFirst = 20;
constexpr uint8_t kPlayReverseLast = 26;

inline bool IsSpeedCode(uint32_t code) { return code >= kPlaySpeedFirst && code <= kPlaySpeedLast; }
inline bool IsReverseCode(uint32_t code) { return code >= kPlayReverseFirst && code <= kPlayReverseLast; }

// Body of a reposition or reverse-play request: the time span (two DateTime).
constexpr uint32_t kSpanBodyBytes = 16;

// Refusals shared by playback and downloads.

}  // namespace qvnet
