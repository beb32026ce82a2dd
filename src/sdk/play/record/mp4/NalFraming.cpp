/*
 * Converts video payloads between start codes and 4-byte lengths, in memory or through an mp4file.
 * The writing side walks the units with for_each_nal_unit(); the reading side follows the lengths
 * and overwrites them in place, which works because both prefixes are 4 bytes wide.
 */
#include "sdk/play/record/mp4/NalFraming.h"

#include <cstring>

#include "sdk/play/record/mp4/BeBytes.h"

namespace qvmp4 {

const uint8_t* find_start_code(const uint8_t* p, const uint8_t* end) {
  if (end - p < 4) return end;
  // The search is for the 01 byte, so it starts 3 bytes in and the look back stays inside the
  // data.
  const uint8_t* scan = p + 3;
  while (scan < end) {
    const auto* one = static_cast<const uint8_t*>(std::memchr(scan, 0x01, static_cast<size_t>(end - scan)));
    if (!one) return end;
    // In 00 00 00 00 01 the match begins at the second zero; the first stays with the unit before.
    if (one[-1] == 0 && one[-2] == 0 && one[-3] == 0) return one - 3;
    scan = one + 1;
  }
  return end;
}

uint64_t avc_parsed_size(const uint8_t* data, size_t len) {
  uint64_t total = 0;
  for_each_nal_unit(data, len, false, [&](const uint8_t*, size_t size) { total += 4 + size; });
  return total;
}

uint64_t avc_parse_nal_units_to(const uint8_t* data, size_t len, std::vector<uint8_t>& out) {
  const size_t before = out.size();
  for_each_nal_unit(data, len, false, [&](const uint8_t* unit, size_t size) {
    uint8_t length[4];
    PutBeU32(length, static_cast<uint32_t>(size));
    out.insert(out.end(), length, length + 4);
    out.insert(out.end(), unit, unit + size);
  });
  return out.size() - before;
}

int64_t ff_avc_parse_nal_units(const uint8_t* data, size_t len, mp4file* file) {
  int64_t written = 0;
  bool failed = false;
  for_each_nal_unit(data, len, false, [&](const uint8_t* unit, size_t size) {
    // The walk cannot be stopped from inside, so the remaining units are skipped here.
    if (failed) return;
    uint8_t length[4];
    PutBeU32(length, static_cast<uint32_t>(size));
    if (file->write(length, 4) < 0 || (size && file->write(unit, size) < 0)) {
      failed = true;
      return;
    }
    written += 4 + static_cast<int64_t>(size);
  });
  return failed ? -1 : written;
}

size_t avc_lengths_to_start_codes(uint8_t* data, size_t len) {
  size_t at = 0;
  while (len - at >= 4) {
    const uint32_t unit = BeU32(data + at);
    // Compared by subtraction, so a huge length cannot overflow. In a 20-byte sample with lengths
    // 6 and 9, the second exceeds 20 - 10 - 4 = 6 and the result is 10.
    if (unit > len - at - 4) break;
    data[at] = 0;
    data[at + 1] = 0;
    data[at + 2] = 0;
    data[at + 3] = 1;
    at += 4 + unit;
  }
  return at;
}

int64_t ff_avc_unparse_nal_units(uint8_t* dst, size_t len, mp4file* file) {
  if (len && file->read(dst, len) != 1) return -1;
  return static_cast<int64_t>(avc_lengths_to_start_codes(dst, len));
}

}  // namespace qvmp4
