#include "wrapper/param/ParamFieldBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "wrapper/WireRecord.h"

namespace qvwrapper {
namespace param_codecs {

// The bytes of one slot of a schedule: slot bytes, or 32-bit slot words.
uint32_t SlotWidth(const ParamField& f) { return f.stride == 4 ? 4 : 1; }

std::string LoKey(const ParamField& f) {
  return std::string(f.prefix != nullptr ? f.prefix : "") + (f.loSuffix != nullptr ? f.loSuffix : "Lo");
}
std::string HiKey(const ParamField& f) { return std::string(f.prefix != nullptr ? f.prefix : "") + "Hi"; }

// Four decimals, halves away from zero; the small bias toward the half's far
// side lets a single-precision value just short of a half (0.12345 is held
// as 0.1234499...) round as the number it stands for.
double RoundFourDecimals(double value) {
  constexpr double kScale = 10000.0;
  constexpr double kHalf = 0.00005;
  constexpr double kBias = 0.0000001;
  return std::floor((value + kHalf) * kScale + (value < 0 ? -kBias : kBias)) / kScale;
}

// The codec's entry width when the schema leaves it to the codec.
uint32_t EntryWidth(const ParamField& f) {
  switch (f.codec) {
    case ParamCodec::U8:
    case ParamCodec::I8:
    case ParamCodec::AlarmOut:
      return 1;
    case ParamCodec::U16:
    case ParamCodec::I16:
      return 2;
    case ParamCodec::U32:
    case ParamCodec::I32:
    case ParamCodec::Float:
    case ParamCodec::Ipv4:
      return 4;
    case ParamCodec::Schedule:
      return kDayRows * kSlotsPerDay * SlotWidth(f);
    case ParamCodec::Area:
      return kAreaBytes;
    case ParamCodec::Text:
    case ParamCodec::Secret:
    case ParamCodec::Bits:
    case ParamCodec::Record:
      break;
  }
  return f.width;
}

uint32_t Entries(const ParamField& f) { return f.count == 0 ? 1 : f.count; }
uint32_t RowStride(const ParamField& f) { return f.stride != 0 ? f.stride : Entries(f) * EntryWidth(f); }

// Offset of entry i of row r, from the field's start.
uint32_t EntryOffset(const ParamField& f, uint32_t row, uint32_t i) { return row * RowStride(f) + i * EntryWidth(f); }

uint64_t ReadUnsigned(const uint8_t* p, uint32_t width) {
  switch (width) {
    case 1:
      return p[0];
    case 2:
      return WireU16(p);
    default:
      return WireU32(p);
  }
}

void WriteUnsigned(uint8_t* p, uint32_t width, uint64_t v) {
  switch (width) {
    case 1:
      p[0] = static_cast<uint8_t>(v);
      break;
    case 2:
      WirePutU16(p, static_cast<uint16_t>(v));
      break;
    default:
      WirePutU32(p, static_cast<uint32_t>(v));
      break;
  }
}

std::string TextOf(const uint8_t* p, uint32_t width) {
  const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, width));
  return std::string(reinterpret_cast<const char*>(p), end != nullptr ? size_t(end - p) : width);
}

// The value a counted array gives: the count field, at most the array.
uint32_t CountOf(const ParamField& f, const uint8_t* block, size_t size) {
  const uint32_t width = f.refWidth == 4 ? 4 : 1;
  if (uint64_t(f.ref) + width > size) return 0;
  const uint64_t count = ReadUnsigned(block + f.ref, width);
  // A 32-bit count is signed on the devices: a negative one counts nothing.
  if (width == 4 && count > uint64_t(std::numeric_limits<int32_t>::max())) return 0;
  return std::min<uint32_t>(f.count, static_cast<uint32_t>(count));
}

}  // namespace param_codecs
}  // namespace qvwrapper
