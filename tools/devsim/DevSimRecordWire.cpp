/*
 * Converts recordings and times to the fixed little-endian layouts of the device protocol and
 * back. Calendar fields are UTC in both directions, so the host's time zone never shifts a
 * recording.
 */
#include "devsim/DevSimRecordWire.h"

#include <cstring>
#include <ctime>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgHead.h"

using namespace qvnet;

namespace devsim {

bool ReadDateTime(const uint8_t* p, int64_t& seconds) {
  const uint16_t year = LeU16(p);
  // These checks come before timegm, which would otherwise carry an excess field into the next
  // one: minute 75 would become an hour and 15 minutes.
  if (year < 1970 || year > 2099 || p[2] < 1 || p[2] > 12 || p[3] < 1 || p[3] > 31 || p[4] > 23 || p[5] > 59 ||
      p[6] > 59)
    return false;
  struct tm cal {};
  cal.tm_year = year - 1900;
  cal.tm_mon = p[2] - 1;
  cal.tm_mday = p[3];
  cal.tm_hour = p[4];
  cal.tm_min = p[5];
  cal.tm_sec = p[6];
  seconds = static_cast<int64_t>(timegm(&cal));
  return true;
}

void WriteDateTime(uint8_t* p, int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  PutLeU16(p, static_cast<uint16_t>(cal.tm_year + 1900));
  p[2] = static_cast<uint8_t>(cal.tm_mon + 1);
  p[3] = static_cast<uint8_t>(cal.tm_mday);
  p[4] = static_cast<uint8_t>(cal.tm_hour);
  p[5] = static_cast<uint8_t>(cal.tm_min);
  p[6] = static_cast<uint8_t>(cal.tm_sec);
  p[7] = 0;
}

// itemBytes must be at least 28, because the fields up to offset 27 are written without a check.
std::vector<uint8_t> DetailItem(const Recording& r, uint32_t itemBytes, uint64_t fileBytes, uint8_t streamType) {
  std::vector<uint8_t> item(itemBytes, 0);
  PutLeU32(item.data(), itemBytes);
  WriteDateTime(item.data() + 4, r.beginS);
  WriteDateTime(item.data() + 12, r.EndS());
  PutLeU32(item.data() + 20, r.type);
  // The field has 32 bits, so a larger file reports 0xFFFFFFFF instead of a small wrapped size.
  PutLeU32(item.data() + 24, fileBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(fileBytes));
  // The id fields start where the short item ends, so writing them there would overrun the buffer.
  if (itemBytes >= kDetailItemNewBytes) {
    PutLeU32(item.data() + kItemIdOffset, r.id);
    PutLeU32(item.data() + kItemIdOffset + 4, r.channel);
    item[kItemIdOffset + 8] = streamType;
  }
  return item;
}

std::vector<uint8_t> MarkerPack(uint8_t packType) {
  // Zeroed first, so that the remaining header fields go out as 0.
  PackHead head{};
  head.PackType = packType;
  std::vector<uint8_t> out(sizeof head);
  std::memcpy(out.data(), &head, sizeof head);
  return out;
}

}  // namespace devsim
