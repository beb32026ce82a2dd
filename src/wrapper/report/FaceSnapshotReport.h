// The face snapshot report of a device (an alarm information report of
// report type 0) turned into the JSON messages of the face report session:
// {"FaceInfo": [...]} for the faces and {"SnapedObjInfo": [...]} for the
// other objects, every picture block as standard Base64 text.
//
// Report (little-endian): header {u32 header length, i32 item count, u16
// version, u8 shared picture flag}; then the items from the header length
// on, each an item header {i32 header length, u32 channel, i32 block 1 and
// block 2 lengths, u32 snapshot id at 16, start time at 36 and end time at
// 44 (u16 year from 2000, month, day, hour, minute, second), u8 kind at 54,
// u8 score at 56, i32 block 3 length at 64 (version 3 on), i32 block 4
// length at 68 (version 4 on)} followed by its blocks 1 to 4. From version
// 5 on the item header (160 bytes) also carries the person a face matched:
// i64 person id at 72 (-1: nobody), i64 group id at 80, u32 similarity in
// hundredths of a percent at 88, i32 block 5 length at 92 (the person's
// registered picture, after block 4) and the person's name, UTF-8 in 64
// NUL-padded bytes, at 96; a face then reports "Id" and, when matched,
// "GrpId", "Name", "Similarity" and "Image1" (block 5). With the
// shared picture flag the last item only carries, as its block 1, a picture
// that every snapshot without block 4 takes as its "Image4" (faces) or
// "Background" (objects).
//
// A report is taken whole or not at all: one whose header, item headers or
// blocks (the shared picture's included) do not lie within the bytes
// received, or whose item headers are shorter than the fields their version
// defines, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvwrapper {

struct FaceReportMessages {
  uint16_t version = 0;
  std::string faces;    // {"FaceInfo": [...]}, empty without faces
  std::string objects;  // {"SnapedObjInfo": [...]}, empty without objects
};

// Decodes one report; the Base64 texts are built in `workArea`, which grows
// to exactly what the report's blocks need when it is smaller. False when
// the report is refused or the work area cannot be had; `out` is then
// untouched.
bool DecodeFaceSnapshotReport(const uint8_t* data, size_t length, std::vector<char>& workArea,
                              FaceReportMessages& out);

// The size of the Base64 text (with '=' padding and a NUL) of `bytes` bytes.
size_t Base64TextBytes(size_t bytes);

}  // namespace qvwrapper
