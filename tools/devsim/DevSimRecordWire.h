// Reading and writing the record fields of the device protocol in the
// simulator: DateTime, the search items and the bare marker packs of
// playback and download streams.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimRecords.h"

namespace devsim {

// The 8-byte DateTime at p as UTC seconds; false for impossible fields.
bool ReadDateTime(const uint8_t* p, int64_t& seconds);
void WriteDateTime(uint8_t* p, int64_t seconds);

// A 28-byte (RecordDetailRsp) or 48-byte (NewRecordDetailRsp) item. The 20
// device bytes of the long form carry the recording id, channel and stream
// type, which a download by file reads back.
std::vector<uint8_t> DetailItem(const Recording& r, uint32_t itemBytes, uint64_t fileBytes, uint8_t streamType);
constexpr uint32_t kDetailItemBytes = 28;
constexpr uint32_t kDetailItemNewBytes = 48;
constexpr uint32_t kOutlineItemBytes = 12;
constexpr uint32_t kItemIdOffset = 28;

// A 12-byte pack header of the given PackType with nothing behind it.
std::vector<uint8_t> MarkerPack(uint8_t packType);

}  // namespace devsim
