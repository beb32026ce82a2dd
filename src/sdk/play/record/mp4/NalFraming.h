// Annex B (00 00 00 01 before each NAL unit) to and from the MP4 framing
// (4-byte big-endian length before each unit). Only four-byte start codes
// are recognised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/play/record/mp4/Mp4File.h"

namespace qvmp4 {

// First byte of the next 00 00 00 01 at or after p, or end.
const uint8_t* find_start_code(const uint8_t* p, const uint8_t* end);

// Calls fn(unit, size) for each NAL unit of an Annex B payload; bytes before
// the first start code are not a unit. With dropLast the unit that runs to
// the end of the data is left out (the data was cut inside it).
template <class Fn>
void for_each_nal_unit(const uint8_t* data, size_t len, bool dropLast, Fn fn) {
  const uint8_t* end = data + len;
  const uint8_t* p = find_start_code(data, end);
  while (p < end) {
    const uint8_t* unit = p + 4;
    const uint8_t* next = find_start_code(unit, end);
    if (next == end && dropLast) break;
    fn(unit, static_cast<size_t>(next - unit));
    p = next;
  }
}

// Bytes the MP4 framing of this payload takes (4 + size per unit).
uint64_t avc_parsed_size(const uint8_t* data, size_t len);

// Writes the payload to the file as length-prefixed units. Returns the bytes
// written (the sample size), or -1 when the file refused them.
int64_t ff_avc_parse_nal_units(const uint8_t* data, size_t len, mp4file* file);

// Appends the payload to out as length-prefixed units; returns the bytes
// appended (the sample size).
uint64_t avc_parse_nal_units_to(const uint8_t* data, size_t len, std::vector<uint8_t>& out);

// Turns a length-prefixed sample in place into Annex B. Stops at the first
// length that runs past the sample; returns the bytes converted (len for a
// well-formed sample).
size_t avc_lengths_to_start_codes(uint8_t* data, size_t len);

// Reads one sample of len bytes from the file position into dst (room for len
// bytes) and converts it; returns the bytes of Annex B produced, or -1.
int64_t ff_avc_unparse_nal_units(uint8_t* dst, size_t len, mp4file* file);

}  // namespace qvmp4
