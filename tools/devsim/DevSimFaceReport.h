// Face snapshot reports as the device sends them on its alarm information
// streams (report type 0): the snapshots of faces and other objects with
// their picture blocks, and optionally one picture shared by every snapshot
// that has no block 4 of its own, carried by an extra last item.
//
// Layout (little-endian): header {u32 header length 12, i32 item count, u16
// version, u8 shared flag, u8 0}; per item a header {i32 its length (64 for
// versions 1 and 2, 68 for 3, 72 for 4 and later), u32 channel, i32 block 1
// and block 2 lengths, u32 snapshot id at 16, start time at 36 and end time
// at 44 (u16 year from 2000, then month, day, hour, minute, second; UTC), u8
// kind at 54, u8 score at 56, i32 block 3 length at 64 (version 3 on), i32
// block 4 length at 68 (version 4 on)}, then its blocks 1 to 4; version 5
// adds the match (FaceMatch) and block 5.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

// The person a face matched, sent from version 5 on: item header 160 bytes
// with i64 person id at 72 (-1: nobody), i64 group id at 80, u32 similarity
// in hundredths of a percent at 88, i32 block 5 length at 92 (the person's
// registered picture, after block 4) and the name (UTF-8, 64 NUL-padded
// bytes) at 96.
struct FaceMatch {
  int64_t person = -1;
  int64_t group = 0;
  uint32_t similarityHundredths = 0;
  std::string name;
  std::vector<uint8_t> registered;  // block 5
};

struct FaceSnapshot {
  FaceMatch match;
  uint32_t channel = 0;
  uint32_t id = 0;
  uint8_t kind = 0;  // 0 face, 1 and 2 other objects
  uint8_t score = 0;
  int64_t startS = 0;  // UTC
  int64_t endS = 0;
  std::array<std::vector<uint8_t>, 4> blocks;  // blocks 1 to 4; empty: none
};

struct FaceReport {
  uint16_t version = 4;
  std::vector<FaceSnapshot> snapshots;
  bool shared = false;
  std::vector<uint8_t> sharedPicture;  // block 1 of the carrier item
};

// The report's bytes.
std::vector<uint8_t> EncodeFaceReport(const FaceReport& report);

// A report of one snapshot per kind in `kinds`, made from `seed`: snapshot
// k is on channel k % 4, id seed * 100 + k + 1, begins at 2024-05-01
// 08:00:00 + k s and lasts 2 s. Its pictures are pseudo-random bytes whose
// lengths leave every remainder modulo 3 (one is a single byte). Faces
// carry blocks 1 and 2, block 3 from version 3 on and block 4 from version
// 4 on; objects carry the same blocks, of which the client reports only 1
// and 4. With `shared` the report also carries a shared
// picture, and only the first snapshot keeps a block 4 of its own.
FaceReport MakeFaceReport(uint16_t version, bool shared, const std::vector<uint8_t>& kinds, uint32_t seed);

}  // namespace devsim
