/*
 * Writes a parameter block's bytes straight out as JSON text, without building a value tree. The
 * constructor sorts the field table once into members, each with its candidate writers; Write then
 * walks the members and lets one writer put the key and the value. Value picks the shape, Array
 * and Entry handle repetition and nested records, and Scalar writes single values. Which members
 * appear depends on the block's size and the context, so one description serves blocks of
 * different lengths.
 */
#include "wrapper/param/ParamBlockText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "wrapper/WireRecord.h"
#include "wrapper/param/ParamFieldBytes.h"

namespace qvwrapper {

using namespace param_codecs;

namespace {

// The comma goes before a member, not after it, because Write learns only on the way which members
// are left out.
void Comma(bool& first, FastJsonWriter& out) {
  if (!first) out.Char(',');
  first = false;
}

void Key(const std::string& key, FastJsonWriter& out) { out.Key(key.data(), key.size()); }

// The motion area's rectangles: {"MotionNum":[4],"Rect":[4 x {h,w,x,y}],
// "Sensitivities":[4]}, keys in their byte order.
void AreaRects(const uint8_t* p, FastJsonWriter& out) {
  // One byte per rectangle: the motion numbers at 0, the sensitivities at 36.
  const auto perRect = [&](const uint8_t* bytes) {
    out.Char('[');
    for (uint32_t k = 0; k < kAreaRects; ++k) {
      if (k > 0) out.Char(',');
      out.UInt(bytes[k]);
    }
    out.Char(']');
  };
  out.Char('{');
  out.Key("MotionNum", 9);
  perRect(p);
  out.Char(',');
  out.Key("Rect", 4);
  out.Char('[');
  for (uint32_t k = 0; k < kAreaRects; ++k) {
    if (k > 0) out.Char(',');
    // Rectangles follow the four motion numbers, 8 bytes each, stored as x, y, w, h. Rectangle 2
    // starts at 4 + 16 = 20, and the fourth ends at 36, where the sensitivities begin. The values
    // are signed: 0xFFFF is written as -1.
    const uint8_t* r = p + 4 + 8 * k;
    out.Char('{');
    out.Key("h", 1);
    out.Int(static_cast<int16_t>(WireU16(r + 6)));
    out.Char(',');
    out.Key("w", 1);
    out.Int(static_cast<int16_t>(WireU16(r + 4)));
    out.Char(',');
    out.Key("x", 1);
    out.Int(static_cast<int16_t>(WireU16(r)));
    out.Char(',');
    out.Key("y", 1);
    out.Int(static_cast<int16_t>(WireU16(r + 2)));
    out.Char('}');
  }
  out.Char(']');
  out.Char(',');
  out.Key("Sensitivities", 13);
  perRect(p + 36);
  out.Char('}');
}

void AreaGrid(const uint8_t* p, FastJsonWriter& out) {
  out.Char('[');
  for (uint32_t k = 0; k < kAreaBytes; ++k) {
    if (k > 0) out.Char(',');
    out.UInt(p[k]);
  }
  out.Char(']');
}

// A week of a schedule: 7 days of {lo, hi} slot masks; a day's keys in
// their byte order (one member where both are the same key: the high half,
// assigned last).
void Schedule(const uint8_t* p, const ParamField& f, const std::string& lo, const std::string& hi,
              FastJsonWriter& out) {
  const uint32_t slot = SlotWidth(f);
  const int order = lo.compare(hi);
  out.Char('[');
  for (uint32_t d = 0; d < kDaysSent; ++d) {
    // Bit s stands for slot s of the day, so the low half covers slots 0 to 31 and the high half
    // those from 32 on. With slots 0 and 33 set, slots is 0x200000001: lo gets 1 and hi gets 2.
    uint64_t slots = 0;
    for (uint32_t s = 0; s < kSlotsPerDay; ++s)
      if ((ReadUnsigned(p + (d * kSlotsPerDay + s) * slot, slot) >> f.shift) & 1) slots |= uint64_t(1) << s;
    if (d > 0) out.Char(',');
    out.Char('{');
    if (order == 0) {
      Key(hi, out);
      out.UInt(slots >> 32);
    } else {
      const bool loFirst = order < 0;
      Key(loFirst ? lo : hi, out);
      out.UInt(loFirst ? (slots & 0xFFFFFFFFu) : (slots >> 32));
      out.Char(',');
      Key(loFirst ? hi : lo, out);
      out.UInt(loFirst ? (slots >> 32) : (slots & 0xFFFFFFFFu));
    }
    out.Char('}');
  }
  out.Char(']');
}

void Scalar(const uint8_t* p, const ParamField& f, const ParamCodecContext& context, FastJsonWriter& out) {
  switch (f.codec) {
    case ParamCodec::U8:
    case ParamCodec::U16:
    case ParamCodec::U32:
    case ParamCodec::AlarmOut:
      out.UInt(ReadUnsigned(p, EntryWidth(f)));
      return;
    case ParamCodec::I8:
      out.Int(static_cast<int8_t>(p[0]));
      return;
    case ParamCodec::I16:
      out.Int(static_cast<int16_t>(WireU16(p)));
      return;
    case ParamCodec::I32:
      out.Int(static_cast<int32_t>(WireU32(p)));
      return;
    case ParamCodec::Float: {
      float v;
      const uint32_t bits = WireU32(p);
      std::memcpy(&v, &bits, sizeof v);
      // JSON has no number for infinity or NaN, so these become null.
      if (!std::isfinite(v)) {
        out.Null();
        return;
      }
      out.Real(RoundFourDecimals(double(v)));
      return;
    }
    case ParamCodec::Text: {
      // A text that fills its field has no closing zero, and its length is then the full width:
      // "abc" in 8 bytes gives 3, eight letters give 8.
      const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, f.width));
      out.Text(reinterpret_cast<const char*>(p), end != nullptr ? size_t(end - p) : f.width);
      return;
    }
    case ParamCodec::Secret:
      if (context.clearSecrets) {
        out.Text(TextOf(p, f.width));
      } else {
        // The same mask is written for an empty secret, so the answer does not tell whether one is
        // set.
        out.Text(kSecretMask, std::strlen(kSecretMask));
      }
      return;
    case ParamCodec::Bits: {
      // With shift 2 and 3 bits the mask is 7, and a stored 0x34 gives 13 & 7 = 5. The 64-bit one
      // lets a field of 32 bits form its mask without overflowing the shift.
      const uint64_t mask = (uint64_t(1) << f.bits) - 1;
      out.UInt((ReadUnsigned(p, f.width) >> f.shift) & mask);
      return;
    }
    case ParamCodec::Ipv4: {
      char text[16];
      const int n = std::snprintf(text, sizeof text, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
      out.Text(text, size_t(n));
      return;
    }
    default:
      out.Null();
      return;
  }
}

}  // namespace

// The writers keep pointers into the field table, so the table must outlive this object.
ParamBlockText::ParamBlockText(const ParamField* fields, uint32_t count, const char* extraKey,
                               const char* secondKey) {
  // Each key's writers in field order (BlockToJson assigns them so), ordered
  // by the bytes of the keys as jsoncpp keeps an object's members.
  std::map<std::string, std::vector<Writer>> byKey;
  for (uint32_t i = 0; i < count; ++i) {
    const ParamField& f = fields[i];
    if (f.direction == ParamDirection::SaveOnly) continue;
    // One area field feeds two members from the same bytes: the grid under its own key and the
    // rectangles under kRectRegion.
    if (f.codec == ParamCodec::Area) {
      byKey[f.key].push_back({Source::AreaGrid, &f, nullptr, {}, {}});
      byKey[kRectRegion].push_back({Source::AreaRect, &f, nullptr, {}, {}});
      continue;
    }
    Writer w{Source::Field, &f, nullptr, {}, {}};
    // Built here once, recursively for records inside records, and not again for each block
    // written.
    if (f.codec == ParamCodec::Record) w.nested = std::make_shared<const ParamBlockText>(f.fields, f.fieldCount);
    if (f.codec == ParamCodec::Schedule) {
      w.lo = LoKey(f);
      w.hi = HiKey(f);
    }
    byKey[f.key].push_back(std::move(w));
  }
  // Added after the fields, and the second after the first, so that on a shared key the later one
  // wins. They apply to every block, and one without a function to call writes null.
  if (extraKey != nullptr) byKey[extraKey].push_back({Source::Extra, nullptr, nullptr, {}, {}});
  if (secondKey != nullptr) byKey[secondKey].push_back({Source::Second, nullptr, nullptr, {}, {}});
  m_members.reserve(byKey.size());
  for (auto& [key, writers] : byKey) m_members.push_back({key, std::move(writers)});
}

ParamBlockText::~ParamBlockText() = default;

bool ParamBlockText::Writes(const Writer& w, size_t size, const ParamCodecContext& context) const {
  if (w.source == Source::Extra || w.source == Source::Second) return true;
  const ParamField& f = *w.field;
  // A field counts only if it fits whole: at offset 40 with extent 4 it needs 44 bytes, and with
  // 43 an earlier writer of the same key may take its place. The 64-bit sum keeps a large offset
  // from wrapping round to a small one.
  if (uint64_t(f.at) + ParamFieldExtent(f) > size) return false;
  // Here ref is the least number of alarm outputs the field needs, 0 meaning 1; with fewer, the
  // member is left out rather than written as an empty array.
  if (w.source == Source::Field && f.codec == ParamCodec::AlarmOut) return context.alarmOuts >= (f.ref != 0 ? f.ref : 1);
  return true;
}

void ParamBlockText::Entry(const uint8_t* p, const Writer& w, const ParamCodecContext& context,
                           FastJsonWriter& out) const {
  if (w.field->codec == ParamCodec::Record) {
    // A record is written as a block of its own: its fields' offsets count from the entry's start,
    // and the field's width takes the role of the block size. The extras are not passed down.
    w.nested->Write(p, w.field->width, context, out);
  } else {
    Scalar(p, *w.field, context, out);
  }
}

void ParamBlockText::Array(const uint8_t* p, const Writer& w, uint32_t entries, const ParamCodecContext& context,
                           FastJsonWriter& out) const {
  const ParamField& f = *w.field;
  auto row = [&](uint32_t r) {
    out.Char('[');
    for (uint32_t i = 0; i < entries; ++i) {
      if (i > 0) out.Char(',');
      Entry(p + EntryOffset(f, r, i), w, context, out);
    }
    out.Char(']');
  };
  // Up to one row gives a flat array; 2 rows of 3 entries give [[a,b,c],[d,e,f]]. The entry count
  // applies to each row.
  if (f.rows <= 1) {
    row(0);
    return;
  }
  out.Char('[');
  for (uint32_t r = 0; r < f.rows; ++r) {
    if (r > 0) out.Char(',');
    row(r);
  }
  out.Char(']');
}

void ParamBlockText::Value(const Writer& w, const uint8_t* block, size_t size, const ParamCodecContext& context,
                           FastJsonWriter& out, const Extra* extra, const Extra* second) const {
  if (w.source == Source::Extra || w.source == Source::Second) {
    const Extra* write = w.source == Source::Extra ? extra : second;
    if (write != nullptr && *write) {
      (*write)(out);
    } else {
      out.Null();
    }
    return;
  }
  const ParamField& f = *w.field;
  // No bounds test here: Writes must have accepted the writer for this block and size first.
  const uint8_t* p = block + f.at;
  if (w.source == Source::AreaGrid) return AreaGrid(p, out);
  if (w.source == Source::AreaRect) return AreaRects(p, out);
  switch (f.codec) {
    case ParamCodec::Schedule:
      return Schedule(p, f, w.lo, w.hi, out);
    case ParamCodec::AlarmOut:
      // The smaller number wins: 6 outputs with a count of 4 write 4 entries, 2 outputs write 2.
      return Array(p, w, std::min(context.alarmOuts, f.count), context, out);
    default:
      break;
  }
  if (f.array == ParamArray::None) return Entry(p, w, context, out);
  Array(p, w, f.array == ParamArray::Counted ? CountOf(f, block, size) : f.count, context, out);
}

void ParamBlockText::Write(const uint8_t* block, size_t size, const ParamCodecContext& context,
                           FastJsonWriter& out, const Extra* extra, const Extra* second) const {
  out.Char('{');
  bool first = true;
  for (const Member& m : m_members) {
    // The last writer that writes this block, as the last assignment wins.
    for (auto w = m.writers.rbegin(); w != m.writers.rend(); ++w) {
      if (!Writes(*w, size, context)) continue;
      // Comma and key wait until a writer has been accepted; otherwise a member that no writer can
      // fill would leave a key without a value.
      Comma(first, out);
      Key(m.key, out);
      Value(*w, block, size, context, out, extra, second);
      break;
    }
  }
  out.Char('}');
}

}  // namespace qvwrapper
