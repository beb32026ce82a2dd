// The 2048-byte header of an AVI record file and the parser of its hdrl list.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/play/record/AviLib.h"

constexpr uint32_t kAviFlagHasIndex = 0x10;
constexpr uint32_t kAviFlagsBase = 0x00010020;  // was capture file, must use index
constexpr int64_t kAviMoviListOffset = 2036;

// The header as it stands: endOfMedia is where the last chunk ends, fileLength
// the whole file.
std::vector<uint8_t> AviBuildHeader(const avi_t& avi, bool withIndex, int64_t endOfMedia, int64_t fileLength);

// Takes stream parameters and chunk tags from an hdrl list body (after
// "hdrl"). Returns true when a video stream format was found.
bool AviParseHdrl(avi_t& avi, const uint8_t* data, size_t size);
