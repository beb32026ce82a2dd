// Recovery blocks inside the media data of an MP4 record file. The writer
// gathers its samples into runs (each video frame ends one; sound alone
// waits half a second at most) and writes each run behind a block that
// lists the run's samples (size and stored header), so that the samples of
// a file whose writer died before close can be found again from the media
// data alone. Other readers never see the blocks: no
// sample table points at them.
//
// Block (little-endian, like the frame headers it carries):
//   0  "QVjr"
//   4  u32 block bytes (24 + 52 x count)
//   8  u32 count
//   12 u32 CRC-32 of the block with this field taken as 0
//   16 u64 file offset of the block itself
//   24 count entries: u32 sample bytes, then the sample's 48-byte stored
//      record (frame header as received and its first 8 payload bytes)
// The run's samples follow the block back to back, in entry order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/play/record/mp4/AtomTrak.h"
#include "sdk/play/record/mp4/Mp4File.h"

namespace qvmp4 {

constexpr size_t kJournalHeadBytes = 24;
constexpr size_t kJournalEntryBytes = 4 + kPrivateRecordBytes;
// A run closes before it lists more samples than this.
constexpr uint32_t kJournalMaxEntries = 2048;

struct JournalEntry {
  uint32_t size;
  const uint8_t* record;  // kPrivateRecordBytes
};

// The block for a run of samples that will be written at `offset`.
std::vector<uint8_t> BuildJournalBlock(int64_t offset, const std::vector<JournalEntry>& entries);

struct JournalSample {
  int64_t pos = 0;
  uint32_t size = 0;
  uint8_t record[kPrivateRecordBytes] = {};
};

// Layout of the start of a record file as the writer leaves it: "ftyp", an
// empty "free" box and the "mdat" header. False for any other start.
struct Mp4FileStart {
  int64_t mdatStart = 0;  // offset of the empty "free" box before "mdat"
  int64_t dataStart = 0;  // first byte of the media data
  uint64_t mdatSize = 0;  // 0 while the writer had not finished the file
};
bool ReadMp4FileStart(mp4file& file, int64_t fileSize, Mp4FileStart* start);

// Reads the runs from dataStart on and returns every sample whose block is
// intact and whose bytes are all in the file (for video in length-prefixed
// form also well formed), in file order. *end: the end of the last sample
// taken (dataStart when none).
void ScanJournal(mp4file& file, int64_t dataStart, int64_t fileSize, std::vector<JournalSample>& out,
                 int64_t* end);

}  // namespace qvmp4
