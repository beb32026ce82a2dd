// How the codecs find a field's entries in its block and read them: the
// widths and offsets the schema's rows imply, the little-endian integers,
// texts and counts, shared by the conversions to a JSON value, to answer
// text and back (ParamCodecs.h, ParamBlockText.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wrapper/param/ParamSchema.h"

namespace qvwrapper {
namespace param_codecs {

constexpr uint32_t kSlotsPerDay = 48;
constexpr uint32_t kDaysSent = 7;
constexpr uint32_t kDayRows = 8;
constexpr uint32_t kAreaBytes = 200;
constexpr uint32_t kAreaRects = 4;
constexpr const char* kRectRegion = "RectRegion";

// The bytes of one slot of a schedule: slot bytes, or 32-bit slot words.
uint32_t SlotWidth(const ParamField& f);
// The keys of a schedule day's halves ("AlarmLo", "AlarmHi").
std::string LoKey(const ParamField& f);
std::string HiKey(const ParamField& f);
// Four decimals, halves away from zero.
double RoundFourDecimals(double value);
// The codec's entry width when the schema leaves it to the codec.
uint32_t EntryWidth(const ParamField& f);
uint32_t Entries(const ParamField& f);
uint32_t RowStride(const ParamField& f);
// Offset of entry i of row r, from the field's start.
uint32_t EntryOffset(const ParamField& f, uint32_t row, uint32_t i);
uint64_t ReadUnsigned(const uint8_t* p, uint32_t width);
void WriteUnsigned(uint8_t* p, uint32_t width, uint64_t v);
// A char[width] up to its first NUL or its end.
std::string TextOf(const uint8_t* p, uint32_t width);
// The value a counted array gives: the count field, at most the array.
uint32_t CountOf(const ParamField& f, const uint8_t* block, size_t size);

}  // namespace param_codecs
}  // namespace qvwrapper
