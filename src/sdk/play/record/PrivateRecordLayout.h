// On-disk blocks of the private record format (little-endian, packed).
// File: 40-byte header, head block (start and end time), frame records
// (header + payload + zero padding to 8), then at close the key-frame index
// block "ListIdx" and the optional 512-byte BackInfo block.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct PrivateFileHeader {
  char Magic[8];             // "ALQVFile"; "KOLVFile" for the protected variant
  uint32_t HeadBlockLength;  // 16
  char State[4];             // "Data" while written or never closed, "Full" when closed
  uint64_t IndexOffset;      // absolute offset of the index block; 0 while "Data"
  uint64_t Reserved[2];
};

struct PrivateHeadBlock {
  uint64_t StartTime;
  uint64_t EndTime;
};

struct PrivateIndexBlockHeader {
  char Name[8];                // "ListIdx\0"
  uint16_t ExtraHeaderLength;  // bytes to skip before the entries
  uint16_t EntrySize;          // 16
  uint32_t BodyLength;         // bytes after this header
};

struct PrivateIndexEntry {
  uint64_t Time;
  uint64_t RecordOffset;
};

#pragma pack(pop)

static_assert(sizeof(PrivateFileHeader) == 40);
static_assert(offsetof(PrivateFileHeader, HeadBlockLength) == 8);
static_assert(offsetof(PrivateFileHeader, State) == 12);
static_assert(offsetof(PrivateFileHeader, IndexOffset) == 16);
static_assert(sizeof(PrivateHeadBlock) == 16);
static_assert(sizeof(PrivateIndexBlockHeader) == 16);
static_assert(offsetof(PrivateIndexBlockHeader, ExtraHeaderLength) == 8);
static_assert(offsetof(PrivateIndexBlockHeader, EntrySize) == 10);
static_assert(offsetof(PrivateIndexBlockHeader, BodyLength) == 12);
static_assert(sizeof(PrivateIndexEntry) == 16);

constexpr uint64_t kPrivateFirstRecordOffset = sizeof(PrivateFileHeader) + sizeof(PrivateHeadBlock);  // 56
