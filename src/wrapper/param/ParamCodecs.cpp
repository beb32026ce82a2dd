/*
 * Converts device parameter blocks to JSON and back, driven by tables of ParamField that give each
 * member's offset, width, codec and array form. BlockToJson walks the table and hands each field
 * to the schedule, area, array or scalar conversion; a record inside a block comes back to
 * BlockToJson with its own table. The other way, JsonToBlock starts a Writer, which goes from
 * Fields through Field down to Entry and Scalar in the same manner and changes the caller's block
 * in place. The Writer stops at the first failure, whose key and reason travel up in the shared
 * ParamFault.
 */
#include "wrapper/param/ParamCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "wrapper/WireRecord.h"
#include "wrapper/param/ParamFieldBytes.h"

namespace qvwrapper {

namespace param_codecs {

// Signed codecs are read as raw bits and cast, so the byte 0xFF is 255 as U8 and -1 as I8. Codecs
// without a case give null; schedules, areas and records are taken off by the callers before they
// get here.
Json::Value ScalarToJson(const uint8_t* p, const ParamField& f, const ParamCodecContext& context) {
  switch (f.codec) {
    case ParamCodec::U8:
    case ParamCodec::U16:
    case ParamCodec::U32:
    case ParamCodec::AlarmOut:  // each output's flag byte
      return Json::UInt(ReadUnsigned(p, EntryWidth(f)));
    case ParamCodec::I8:
      return Json::Int(static_cast<int8_t>(p[0]));
    case ParamCodec::I16:
      return Json::Int(static_cast<int16_t>(WireU16(p)));
    case ParamCodec::I32:
      return Json::Int(static_cast<int32_t>(WireU32(p)));
    case ParamCodec::Float: {
      float v;
      const uint32_t bits = WireU32(p);
      // The bits are copied, since a cast from the integer would convert its value instead.
      std::memcpy(&v, &bits, sizeof v);
      // A value the device cannot mean is given as null, which a save keeps.
      if (!std::isfinite(v)) return Json::Value();
      return RoundFourDecimals(double(v));
    }
    case ParamCodec::Text:
      return TextOf(p, f.width);
    case ParamCodec::Secret:
      // Scalar takes this same mask as "unchanged", so a page can send back what it was given
      // without overwriting the secret.
      return context.clearSecrets ? TextOf(p, f.width) : std::string(kSecretMask);
    case ParamCodec::Bits: {
      // With bits 3 and shift 2 the mask is 7, and a stored 0x16 gives (0x16 >> 2) & 7 = 5. The
      // 64-bit one keeps the shift defined for a width of 32 bits.
      const uint64_t mask = (uint64_t(1) << f.bits) - 1;
      return Json::UInt((ReadUnsigned(p, f.width) >> f.shift) & mask);
    }
    case ParamCodec::Ipv4:
      return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." +
             std::to_string(p[3]);
    default:
      break;
  }
  return Json::Value();
}

// Gathers bit f.shift of each slot into one mask per day, then splits it into two 32-bit halves.
// With slots 0 and 33 set, the low half is 1 and the high half 2. The other bits of a slot are
// left out of the answer.
Json::Value ScheduleToJson(const uint8_t* p, const ParamField& f) {
  Json::Value week(Json::arrayValue);
  const std::string lo = LoKey(f), hi = HiKey(f);
  const uint32_t slot = SlotWidth(f);
  for (uint32_t d = 0; d < kDaysSent; ++d) {
    uint64_t slots = 0;
    for (uint32_t s = 0; s < kSlotsPerDay; ++s)
      if ((ReadUnsigned(p + (d * kSlotsPerDay + s) * slot, slot) >> f.shift) & 1) slots |= uint64_t(1) << s;
    Json::Value day(Json::objectValue);
    day[lo] = Json::UInt(slots & 0xFFFFFFFFu);
    day[hi] = Json::UInt(slots >> 32);
    week.append(std::move(day));
  }
  return week;
}

// Gives the same bytes in both readings, as a grid under `key` and as rectangles under
// kRectRegion, without deciding which one applies. On a save, Writer::Area picks one of them by a
// byte of the block.
void AreaToJson(const uint8_t* p, Json::Value& out, const char* key) {
  Json::Value grid(Json::arrayValue);
  for (uint32_t k = 0; k < kAreaBytes; ++k) grid.append(Json::UInt(p[k]));
  out[Json::StaticString(key)] = std::move(grid);
  Json::Value rect(Json::objectValue);
  Json::Value nums(Json::arrayValue), rects(Json::arrayValue), sens(Json::arrayValue);
  for (uint32_t k = 0; k < kAreaRects; ++k) {
    nums.append(Json::UInt(p[k]));
    // Four count bytes come first, then rectangles of four 16-bit numbers: rectangle 3 takes bytes
    // 28 to 35, and the sensitivities start at 36.
    const uint8_t* r = p + 4 + 8 * k;
    Json::Value one(Json::objectValue);
    one["x"] = Json::Int(static_cast<int16_t>(WireU16(r)));
    one["y"] = Json::Int(static_cast<int16_t>(WireU16(r + 2)));
    one["w"] = Json::Int(static_cast<int16_t>(WireU16(r + 4)));
    one["h"] = Json::Int(static_cast<int16_t>(WireU16(r + 6)));
    rects.append(std::move(one));
    sens.append(Json::UInt(p[36 + k]));
  }
  rect["MotionNum"] = std::move(nums);
  rect["Rect"] = std::move(rects);
  rect["Sensitivities"] = std::move(sens);
  out[Json::StaticString(kRectRegion)] = std::move(rect);
}

Json::Value EntryToJson(const uint8_t* p, const ParamField& f, const ParamCodecContext& context) {
  if (f.codec == ParamCodec::Record) {
    // The record's width is the nested block's size, so offsets in its table count from the
    // record's start and a field reaching past the record is left out.
    Json::Value nested(Json::objectValue);
    BlockToJson(p, f.width, f.fields, f.fieldCount, context, nested);
    return nested;
  }
  return ScalarToJson(p, f, context);
}

// Up to one row gives a flat list; with 2 rows and 3 entries the answer is two lists of three.
// EntryOffset works from the field's layout, so asking for fewer entries than the field holds does
// not shift the later rows.
Json::Value ArrayToJson(const uint8_t* p, const ParamField& f, uint32_t entries, const ParamCodecContext& context) {
  auto row = [&](uint32_t r) {
    Json::Value list(Json::arrayValue);
    for (uint32_t i = 0; i < entries; ++i) list.append(EntryToJson(p + EntryOffset(f, r, i), f, context));
    return list;
  };
  if (f.rows <= 1) return row(0);
  Json::Value table(Json::arrayValue);
  for (uint32_t r = 0; r < f.rows; ++r) table.append(row(r));
  return table;
}

// ---- JSON to block ----

// Written against the questions a Json::Value answers, for both the
// parsed value and the engine's own tree of a save text (ParamJsonTree.h).
template <class V>
class Writer {
 public:
  // Both are kept by reference and must outlive the writer, which has no state of its own.
  Writer(const ParamCodecContext& context, ParamFault& fault) : m_context(context), m_fault(fault) {}

  bool Fields(const V& object, const ParamField* fields, uint32_t count, uint8_t* block, size_t size,
              const std::string& path);

 private:
  // Returns false so that a check can report and leave in one statement.
  bool Fail(const std::string& key, const char* reason) {
    m_fault.key = key;
    m_fault.reason = reason;
    return false;
  }
  bool Field(const V& object, const ParamField& f, uint8_t* block, size_t size, const std::string& key);
  bool Scalar(const V& v, const ParamField& f, uint8_t* p, const std::string& key);
  bool Entry(const V& v, const ParamField& f, uint8_t* p, const std::string& key);
  bool Array(const V& v, const ParamField& f, uint8_t* p, uint32_t entries, bool whole,
             const std::string& key);
  bool Integer(const V& v, bool number, int64_t low, int64_t high, int64_t& out, const std::string& key);
  bool Schedule(const V& v, const ParamField& f, uint8_t* p, const std::string& key);
  bool Area(const V& object, const ParamField& f, uint8_t* p, const uint8_t* block, size_t size,
            const std::string& key);

  const ParamCodecContext& m_context;
  ParamFault& m_fault;
};

// Takes booleans as 0 and 1 and checks the result against low and high, both included. With
// `number` set a fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2; without it a
// fraction is an error.
template <class V>
bool Writer<V>::Integer(const V& v, bool number, int64_t low, int64_t high, int64_t& out,
                     const std::string& key) {
  if (v.isBool()) {
    out = v.asBool() ? 1 : 0;
  } else if (v.isInt64()) {
    out = v.asInt64();
  } else if (v.isUInt64()) {
    // Only values above the int64 maximum get here, and `high`, an int64 itself, cannot admit
    // them.
    return Fail(key, "number out of range");
  } else if (v.isDouble()) {
    const double d = v.asDouble();
    if (!number && v.isIntegral() == false) return Fail(key, "not a whole number");
    // Checked before the cast, because converting a double that int64 cannot hold is undefined.
    // The limits lie slightly inside the type's own, about 9.22e18.
    if (!std::isfinite(d) || d <= -9.2e18 || d >= 9.2e18) return Fail(key, "number out of range");
    out = static_cast<int64_t>(std::trunc(d));
  } else {
    return Fail(key, "not a number");
  }
  if (out < low || out > high) return Fail(key, "number out of range");
  return true;
}

// The whole numbers a field of the codec takes; false for the other codecs.
bool IntegerRange(const ParamField& f, int64_t& low, int64_t& high) {
  constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
  switch (f.codec) {
    case ParamCodec::U8:
    case ParamCodec::AlarmOut:
      low = 0, high = 0xFF;
      return true;
    case ParamCodec::I8:
      low = -0x80, high = 0x7F;
      return true;
    case ParamCodec::U16:
      low = 0, high = 0xFFFF;
      return true;
    case ParamCodec::I16:
      low = -0x8000, high = 0x7FFF;
      return true;
    case ParamCodec::U32:
      // The configuration pages build 32-bit masks with signed arithmetic:
      // a negative value stands for its two's complement.
      low = kI32Min, high = 0xFFFFFFFFll;
      return true;
    case ParamCodec::I32:
      low = kI32Min, high = std::numeric_limits<int32_t>::max();
      return true;
    case ParamCodec::Bits:
      // Three bits take 0 to 7; a larger number is refused rather than cut to its low bits.
      low = 0, high = (int64_t(1) << f.bits) - 1;
      return true;
    default:
      return false;
  }
}

template <class V>
bool Writer<V>::Scalar(const V& v, const ParamField& f, uint8_t* p, const std::string& key) {
  int64_t low = 0, high = 0, n = 0;
  if (IntegerRange(f, low, high)) {
    if (!Integer(v, f.number, low, high, n, key)) return false;
    if (f.codec != ParamCodec::Bits) {
      // The cast turns a negative number into its two's complement, so -1 becomes all one bits
      // before the field's width is written.
      WriteUnsigned(p, EntryWidth(f), static_cast<uint64_t>(n));
      return true;
    }
    // The bits around the field are kept, as other fields may share them. With bits 3 and shift 2
    // the mask is 0x1C; writing 2 over 0xFF gives 0xE3 | 0x08 = 0xEB.
    const uint64_t mask = ((uint64_t(1) << f.bits) - 1) << f.shift;
    const uint64_t old = ReadUnsigned(p, f.width);
    WriteUnsigned(p, f.width, (old & ~mask) | ((uint64_t(n) << f.shift) & mask));
    return true;
  }
  switch (f.codec) {
    case ParamCodec::Float: {
      if (!v.isNumeric()) return Fail(key, "not a number");
      const double d = v.asDouble();
      // Tested as a double, since narrowing a number beyond float's range is undefined.
      if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return Fail(key, "number out of range");
      const float fv = static_cast<float>(d);
      uint32_t bits;
      std::memcpy(&bits, &fv, sizeof bits);
      WirePutU32(p, bits);
      return true;
    }
    case ParamCodec::Text:
    case ParamCodec::Secret: {
      if (!v.isString()) return Fail(key, "not a text");
      const std::string text = v.asString();
      // The mask means the page did not change the secret, so the stored bytes stay. Any other
      // text replaces them, an empty one included.
      if (f.codec == ParamCodec::Secret && text == kSecretMask) return true;
      // Zeroed first so that no tail of a longer old text remains. A text that fills the whole
      // width is stored without a closing zero.
      std::memset(p, 0, f.width);
      std::memcpy(p, text.data(), Utf8Prefix(text, f.width));
      return true;
    }
    case ParamCodec::Ipv4: {
      if (!v.isString()) return Fail(key, "not a text");
      const std::string text = v.asString();
      // Collected apart from the block, so a text that fails halfway leaves the old address whole.
      uint8_t parts[4];
      size_t at = 0;
      for (int i = 0; i < 4; ++i) {
        size_t digits = 0;
        uint32_t value = 0;
        // At most three digits are taken per part; a fourth one stays unread and fails the check
        // for the dot or for the text's end. Leading zeros are read as decimal, so 010 is 10.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
          value = value * 10 + uint32_t(text[at++] - '0');
          ++digits;
        }
        if (digits == 0 || value > 255) return Fail(key, "not an IPv4 address");
        parts[i] = static_cast<uint8_t>(value);
        if (i < 3 && (at >= text.size() || text[at++] != '.')) return Fail(key, "not an IPv4 address");
      }
      if (at != text.size()) return Fail(key, "not an IPv4 address");
      std::memcpy(p, parts, 4);
      return true;
    }
    default:
      break;
  }
  return Fail(key, "not a scalar");
}

// Null counts as success and writes nothing. A record is written with its own width as the block
// size, so its table cannot reach the bytes behind it.
template <class V>
bool Writer<V>::Entry(const V& v, const ParamField& f, uint8_t* p, const std::string& key) {
  if (v.isNull()) return true;
  if (f.codec == ParamCodec::Record) {
    if (!v.isObject()) return Fail(key, "not an object");
    return Fields(v, f.fields, f.fieldCount, p, f.width, key);
  }
  return Scalar(v, f, p, key);
}

// Entries of one row (or, with rows, each row) from index 0; with `whole`
// an entry the JSON lacks writes zero bytes.
template <class V>
bool Writer<V>::Array(const V& v, const ParamField& f, uint8_t* p, uint32_t entries, bool whole,
                   const std::string& key) {
  if (!v.isArray()) return Fail(key, "not an array");
  auto row = [&](const V& list, uint32_t r) {
    if (!list.isArray()) return Fail(key, "not an array");
    const uint32_t given = list.size();
    // Refused before any entry of this row is written, though earlier rows already are.
    if (given > entries) return Fail(key, "array too long");
    // The entries walked in place (a look-up by index searches the array's
    // tree); a null or missing entry keeps its bytes.
    for (auto it = list.begin(); it != list.end(); ++it) {
      const uint32_t i = it.index();
      if (it->isNull() || Entry(*it, f, p + EntryOffset(f, r, i), key)) continue;
      // The entry's place, named only when it failed: arrays are large.
      const std::string rowKey = f.rows > 1 ? key + "[" + std::to_string(r) + "]" : key;
      // Puts the index between the array's key and the rest of the nested one: a fault at "a.b" in
      // entry 2 becomes "a[2].b", and in row 1 "a[1][2].b". The min keeps substr from throwing
      // when the fault's key is shorter than the array's.
      m_fault.key = rowKey + "[" + std::to_string(i) + "]" + m_fault.key.substr(std::min(key.size(), m_fault.key.size()));
      return false;
    }
    // Only places past the end of the given list are zeroed. For four entries, [5, null] writes
    // entry 0, keeps entry 1 and clears 2 and 3.
    if (whole)
      for (uint32_t i = given; i < entries; ++i) std::memset(p + EntryOffset(f, r, i), 0, EntryWidth(f));
    return true;
  };
  if (f.rows <= 1) return row(v, 0);
  // Each given row must itself be an array: a null row is an error, unlike a null entry.
  if (v.size() > f.rows) return Fail(key, "array too long");
  uint32_t r = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++r)
    if (!row(*it, r)) return false;
  // The rows the JSON lacks, as empty ones: zeros where the array is whole.
  for (; r < f.rows && whole; ++r)
    for (uint32_t i = 0; i < entries; ++i) std::memset(p + EntryOffset(f, r, i), 0, EntryWidth(f));
  return true;
}

// Touches only bit f.shift of each slot. Days that are null or missing stay as they are, and so
// does a half day the JSON does not give: a low half of 5 without a high half sets slots 0 and 2,
// clears the rest of 0 to 31 and keeps those from 32 on.
template <class V>
bool Writer<V>::Schedule(const V& v, const ParamField& f, uint8_t* p, const std::string& key) {
  if (!v.isArray()) return Fail(key, "not an array");
  if (v.size() > kDaysSent) return Fail(key, "array too long");
  const std::string loKey = LoKey(f), hiKey = HiKey(f);
  const uint32_t slot = SlotWidth(f);
  const uint32_t bit = 1u << f.shift;
  for (uint32_t d = 0; d < v.size(); ++d) {
    const V& day = v[d];
    if (day.isNull()) continue;
    const std::string dayKey = key + "[" + std::to_string(d) + "]";
    if (!day.isObject()) return Fail(dayKey, "not an object");
    // Each half of the day: its slots, and whether the JSON gave it.
    int64_t lo = 0, hi = 0;
    const V& loV = day[loKey];
    const V& hiV = day[hiKey];
    if (!loV.isNull() && !Integer(loV, true, std::numeric_limits<int32_t>::min(), 0xFFFFFFFFll, lo, dayKey + "Lo"))
      return false;
    // Bits above slot 47 mean nothing and are dropped.
    if (!hiV.isNull() && !Integer(hiV, true, std::numeric_limits<int32_t>::min(), 0xFFFFFFFFll, hi, dayKey + "Hi"))
      return false;
    // Both halves pass through uint32_t so that a negative low half does not spread its sign over
    // the high one: -1 with a high half of 0 gives 0x00000000FFFFFFFF.
    const uint64_t slots = (uint64_t(uint32_t(hi)) << 32) | uint32_t(lo);
    uint8_t* row = p + d * kSlotsPerDay * slot;
    for (uint32_t s = 0; s < kSlotsPerDay; ++s) {
      if ((s < 32 ? loV : hiV).isNull()) continue;  // that half keeps its slots
      const uint64_t old = ReadUnsigned(row + s * slot, slot);
      WriteUnsigned(row + s * slot, slot, ((slots >> s) & 1) != 0 ? (old | bit) : (old & ~uint64_t(bit)));
    }
  }
  return true;
}

// The block's byte at f.ref chooses the form to save: 200 to 202 takes the rectangles, another
// value or an offset outside the block takes the grid. It is read from the block, not from the
// JSON, so if the same save changes that byte, its field must come earlier in the table than the
// area.
template <class V>
bool Writer<V>::Area(const V& object, const ParamField& f, uint8_t* p, const uint8_t* block, size_t size,
                  const std::string& key) {
  const uint8_t mbRow = f.ref < size ? block[f.ref] : 0;
  if (mbRow >= 200 && mbRow <= 202) {
    const V& rect = object[kRectRegion];
    if (rect.isNull()) return true;
    if (!rect.isObject()) return Fail(kRectRegion, "not an object");
    // Filled here and copied back only at the end, so a bad rectangle leaves the stored area
    // whole.
    uint8_t area[40];
    std::memcpy(area, p, sizeof area);
    // Makeshift fields that let Scalar check the ranges: 0 to 255 for counts and sensitivities,
    // -32768 to 32767 for coordinates.
    ParamField u8{};
    u8.codec = ParamCodec::U8;
    u8.width = 1;
    ParamField i16{};
    i16.codec = ParamCodec::I16;
    i16.width = 2;
    const V& nums = rect["MotionNum"];
    const V& rects = rect["Rect"];
    const V& sens = rect["Sensitivities"];
    for (const auto* list : {&nums, &rects, &sens}) {
      if (!list->isNull() && !list->isArray()) return Fail(kRectRegion, "not an array");
      if (list->size() > kAreaRects) return Fail(kRectRegion, "array too long");
    }
    // All four entries of each list are written; a missing one writes 0.
    std::memset(area, 0, sizeof area);
    for (uint32_t k = 0; k < kAreaRects; ++k) {
      const std::string at = std::string(kRectRegion) + "[" + std::to_string(k) + "]";
      if (k < nums.size() && !nums[k].isNull() && !Scalar(nums[k], u8, area + k, at)) return false;
      if (k < sens.size() && !sens[k].isNull() && !Scalar(sens[k], u8, area + 36 + k, at)) return false;
      // Skips only the rectangle, which is why the count and the sensitivity of the same index are
      // handled before it.
      if (k >= rects.size() || rects[k].isNull()) continue;
      if (!rects[k].isObject()) return Fail(at, "not an object");
      const char* names[] = {"x", "y", "w", "h"};
      for (int c = 0; c < 4; ++c) {
        const V& n = rects[k][names[c]];
        if (!n.isNull() && !Scalar(n, i16, area + 4 + 8 * k + 2 * c, at + "." + names[c])) return false;
      }
    }
    std::memcpy(p, area, sizeof area);
    return true;
  }
  const V& grid = object[f.key];
  if (grid.isNull()) return true;
  ParamField cells{};
  cells.codec = ParamCodec::U8;
  cells.width = 1;
  cells.count = kAreaBytes;
  // Not whole: a grid of 10 cells changes the first 10 bytes and keeps the others.
  return Array(grid, cells, p, kAreaBytes, false, key);
}

// Writes one field if its full extent lies in the block; a field that does not fit is an error
// here, while BlockToJson leaves it out. The sum is made in 64 bits so that a large offset cannot
// wrap around and pass.
template <class V>
bool Writer<V>::Field(const V& object, const ParamField& f, uint8_t* block, size_t size,
                   const std::string& key) {
  if (uint64_t(f.at) + ParamFieldExtent(f) > size) return Fail(key, "field outside its block");
  uint8_t* p = block + f.at;
  // Comes before the null check below, because an area's values may stand under kRectRegion with
  // nothing under f.key.
  if (f.codec == ParamCodec::Area) return Area(object, f, p, block, size, key);
  const V& v = object[f.key];
  if (v.isNull()) return true;
  switch (f.codec) {
    case ParamCodec::Schedule:
      return Schedule(v, f, p, key);
    case ParamCodec::AlarmOut: {
      // Written only where a query gives the key: a page that shows the
      // outputs from two on never clears the one output it did not show.
      const uint32_t least = f.ref != 0 ? f.ref : 1;
      // With 4 outputs on the device and 16 flags in the field, only the first 4 are written, and
      // a shorter list clears the rest of those 4. A list of 5 is refused.
      const uint32_t outputs = std::min(m_context.alarmOuts, f.count);
      if (outputs == 0 || m_context.alarmOuts < least) return true;
      return Array(v, f, p, outputs, true, key);
    }
    default:
      break;
  }
  switch (f.array) {
    case ParamArray::None:
      return Entry(v, f, p, key);
    case ParamArray::Whole:
      return Array(v, f, p, f.count, true, key);
    case ParamArray::Present:
      return Array(v, f, p, f.count, false, key);
    case ParamArray::Counted:
      // The count is taken from the block as it stands now, so a count changed by the same save
      // must come before its list in the table. A list longer than the count is refused.
      return Array(v, f, p, CountOf(f, block, size), false, key);
  }
  return true;
}

// Writes in table order, which matters where a later field depends on bytes an earlier one wrote.
// Read-only fields are passed over even if the JSON has them, and keys the table lacks are
// ignored. The path is empty at the top, so a fault there reads "a" and one in a nested record
// "a.b".
template <class V>
bool Writer<V>::Fields(const V& object, const ParamField* fields, uint32_t count, uint8_t* block, size_t size,
                    const std::string& path) {
  if (!object.isObject()) return Fail(path.empty() ? "(element)" : path, "not an object");
  for (uint32_t i = 0; i < count; ++i) {
    const ParamField& f = fields[i];
    if (f.direction == ParamDirection::ReadOnly) continue;
    if (!Field(object, f, block, size, path.empty() ? f.key : path + "." + f.key)) return false;
  }
  return true;
}

}  // namespace param_codecs

// Bytes from the field's offset to the end of its last entry. The last row counts only its
// entries, not its full stride: 3 rows of stride 16 with 4 entries of 2 bytes take 2 * 16 + 8 =
// 40, so a field may end its block without padding.
uint32_t ParamFieldExtent(const ParamField& f) {
  using namespace param_codecs;
  if (f.codec == ParamCodec::Schedule || f.codec == ParamCodec::Area) return EntryWidth(f);
  const uint32_t rows = f.rows > 1 ? f.rows : 1;
  return (rows - 1) * RowStride(f) + Entries(f) * EntryWidth(f);
}

// The number of bytes of `text` that fit in `limit` without splitting a character. Three ASCII
// letters and a two-byte character under a limit of 4 give 3: byte 4 is a continuation byte, byte
// 3 starts the character and is left out with it.
size_t Utf8Prefix(const std::string& text, size_t limit) {
  using namespace param_codecs;
  if (text.size() <= limit) return text.size();
  size_t n = limit;
  // Back off over continuation bytes to the start of the character cut.
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Adds to `out` if it is already an object, so several blocks can share one, and a later field of
// the same key replaces the earlier value. Fields that are save-only or do not fit in the block
// get no key.
void BlockToJson(const uint8_t* block, size_t size, const ParamField* fields, uint32_t fieldCount,
                 const ParamCodecContext& context, Json::Value& out) {
  using namespace param_codecs;
  // Members are keyed by the schema's own texts, which live as long as the
  // program: a copy of each key per member cost as much as its value.
  if (!out.isObject()) out = Json::Value(Json::objectValue);
  for (uint32_t i = 0; i < fieldCount; ++i) {
    const ParamField& f = fields[i];
    if (f.direction == ParamDirection::SaveOnly || uint64_t(f.at) + ParamFieldExtent(f) > size) continue;
    const uint8_t* p = block + f.at;
    switch (f.codec) {
      case ParamCodec::Schedule:
        out[Json::StaticString(f.key)] = ScheduleToJson(p, f);
        continue;
      case ParamCodec::Area:
        AreaToJson(p, out, f.key);
        continue;
      case ParamCodec::AlarmOut: {
        // At least 1, so a device without outputs gets no key. With f.ref 2 a single output gives
        // none either, and Field applies the same limit on a save.
        const uint32_t least = f.ref != 0 ? f.ref : 1;
        if (context.alarmOuts >= least) out[Json::StaticString(f.key)] = ArrayToJson(p, f, std::min(context.alarmOuts, f.count), context);
        continue;
      }
      default:
        break;
    }
    if (f.array == ParamArray::None) {
      out[Json::StaticString(f.key)] = EntryToJson(p, f, context);
    } else {
      // Whole and Present read alike; they differ only in what a save does with missing entries.
      const uint32_t entries = f.array == ParamArray::Counted ? CountOf(f, block, size) : f.count;
      out[Json::StaticString(f.key)] = ArrayToJson(p, f, entries, context);
    }
  }
}

// The block must hold its current bytes beforehand, since nulls, masked secrets and neighbouring
// bits are kept from it. On false the fields before the failing one are already written, so a
// caller that wants all or nothing should pass a copy.
bool JsonToBlock(const Json::Value& object, const ParamField* fields, uint32_t fieldCount,
                 const ParamCodecContext& context, uint8_t* block, size_t size, ParamFault& fault) {
  using namespace param_codecs;
  Writer<Json::Value> writer(context, fault);
  return writer.Fields(object, fields, fieldCount, block, size, "");
}

// Runs the same template over the other kind of tree, so a change to the Writer's rules applies to
// both.
bool JsonToBlock(const ParamJsonTree::Node& object, const ParamField* fields, uint32_t fieldCount,
                 const ParamCodecContext& context, uint8_t* block, size_t size, ParamFault& fault) {
  using namespace param_codecs;
  Writer<ParamJsonTree::Node> writer(context, fault);
  return writer.Fields(object, fields, fieldCount, block, size, "");
}

}  // namespace qvwrapper
