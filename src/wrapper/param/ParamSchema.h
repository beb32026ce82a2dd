// The layout of the device parameter messages, one row per page key: the
// message, its shape and block sizes, and every mapped field of its blocks
// with the codec that carries it between the block and JSON. The rows are
// generated at build time from the schema files beside each family's table
// (src/wrapper/params/<family>/<family>.params.json, tools/paramschema); the
// engine (SchemaPage.h) reads nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvwrapper {

// How one field is carried.
enum class ParamCodec : uint8_t {
  U8,
  I8,
  U16,
  I16,
  U32,
  I32,
  Float,     // IEEE single, given rounded to 4 decimals, halves away from zero
  Text,      // char[width]: up to the first NUL or the field's end
  Secret,    // a Text answered masked unless the request asks for it
  Bits,      // bits [shift, shift + bits) of an unsigned field of width 1, 2 or 4
  Ipv4,      // 4 bytes, most significant first, as "a.b.c.d"
  AlarmOut,  // one byte per local alarm output of the device (AlarmOutNum)
  Schedule,  // 8 day rows of 48 slots (bytes, or words by stride), one bit of each slot for this kind
  Area,      // the 200-byte motion area: "BlockRegion" and "RectRegion"
  Record,    // a nested record of its own fields
};

// How an array field (count > 0) is saved.
enum class ParamArray : uint8_t {
  None,     // a scalar
  Whole,    // every entry written; an entry missing from the JSON writes 0
  Present,  // only the entries the JSON array has, from index 0
  Counted,  // as many entries as the field at `ref` (u8 or u32 by refWidth) counts
};

enum class ParamDirection : uint8_t {
  Both,
  ReadOnly,  // given by a query, never written by a save
  SaveOnly,  // written by a save, never given
};

struct ParamField {
  const char* key;  // lives as long as the program: answers hold it without a copy
  uint32_t at;     // offset in its block (or in its parent record)
  uint32_t width;  // bytes of one entry
  ParamCodec codec;
  ParamArray array;
  uint32_t count;      // entries of an array (0: scalar)
  uint32_t rows;       // >1: `rows` arrays of `count` entries, `stride` bytes apart
  uint32_t stride;     // bytes between entries (0: width) or between rows; Schedule: bytes of a slot (0: 1)
  ParamDirection direction;
  bool number;         // saved read as a number: masks above 2^31 survive
  uint8_t shift;       // Bits: first bit; Schedule: the kind's bit in a slot byte
  uint8_t bits;        // Bits: how many
  uint32_t ref;        // Counted: offset of the count; Area: offset of "MbRow"; AlarmOut: least count given and written
  uint8_t refWidth;    // Counted: 1 or 4
  const char* prefix;  // Schedule: the day keys' prefix ("Alarm" -> "AlarmLo", "AlarmHi")
  const ParamField* fields;  // Record: its fields
  uint32_t fieldCount;
  const char* loSuffix;  // Schedule: the low half's suffix where it is not "Lo"
  bool normalises;       // a query may give another value than the bytes hold (a round trip may change them)
};

enum class ParamShape : uint8_t {
  List,      // one block per channel, answered as an array with "ch"
  LeadList,  // a device-wide leading block, then one block per channel
  Array,     // a fixed array of blocks read into place (array-form query)
  Single,    // one block for the whole device, answered as one object
  None,      // no parameter block: the page searches a log or carries a file
};

// A further device message a page joins to its own (a family's page reads
// and saves it beside its message; the schema lays out its fields too).
struct ParamPagePart {
  uint32_t message;
  uint32_t leadSize;  // its leading (or single) block; 0: none
  uint32_t itemSize;  // each item; 0: none
  const ParamField* leadFields;
  uint32_t leadFieldCount;
  const ParamField* itemFields;
  uint32_t itemFieldCount;
};

struct ParamPageSchema {
  int32_t key;
  const char* className;
  const char* family;
  uint32_t message;
  ParamShape shape;
  uint32_t leadSize;  // LeadList and Single: the block; 0 otherwise
  uint32_t itemSize;  // List, LeadList and Array: each block; 0 otherwise
  uint32_t capacity;  // Array: blocks in place
  bool oneChannel;    // offers the one-channel query
  bool defaults;      // 1200 asks for the factory defaults (else current values)
  bool withCh;        // list answers carry "ch"
  const char* listKey;  // LeadList: the key of the blocks in the answer
  const ParamField* leadFields;
  uint32_t leadFieldCount;
  const ParamField* itemFields;
  uint32_t itemFieldCount;
  const ParamPagePart* parts;  // the further messages of the page, or null
  uint32_t partCount;
};

// The part of `schema` on `message`, or null.
inline const ParamPagePart* FindParamPart(const ParamPageSchema& schema, uint32_t message) {
  for (uint32_t i = 0; i < schema.partCount; ++i)
    if (schema.parts[i].message == message) return &schema.parts[i];
  return nullptr;
}

// Every page of the schema, in key order.
const std::vector<const ParamPageSchema*>& ParamSchemas();
// The page of a key, or null.
const ParamPageSchema* FindParamSchema(int64_t key);

}  // namespace qvwrapper
