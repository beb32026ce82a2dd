// The conversions of one device block to a JSON object and back, field by
// field as the schema lays it out (ParamSchema.h).
//
// A save writes an object over a block the caller holds: a key that is
// absent or null keeps the block's bytes, a key the layout does not know is
// ignored, a read-only key is ignored. A value of the wrong JSON type, a
// number outside its field's range, an array longer than its field or an
// address that does not read refuse the whole object (the fault names the
// key and the reason, never the value); the caller then discards its copy.
// A text longer than its field is cut at a UTF-8 character boundary.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "wrapper/param/ParamJsonTree.h"
#include "wrapper/param/ParamSchema.h"

namespace qvwrapper {

struct ParamCodecContext {
  uint32_t alarmOuts = 0;     // the device's local alarm outputs
  bool clearSecrets = false;  // this request asked for secrets in clear
};

struct ParamFault {
  std::string key;
  std::string reason;
};

// What a secret answers unless the request asks for clear text; saved
// back, it keeps the stored value.
constexpr const char* kSecretMask = "********";

// Every field (but the save-only ones) of `block` into `out`, an object.
void BlockToJson(const uint8_t* block, size_t size, const ParamField* fields, uint32_t fieldCount,
                 const ParamCodecContext& context, Json::Value& out);

// The keys of `object` into `block`. False with `fault` set when a value is
// refused; the block may then hold part of the object.
bool JsonToBlock(const Json::Value& object, const ParamField* fields, uint32_t fieldCount,
                 const ParamCodecContext& context, uint8_t* block, size_t size, ParamFault& fault);

// The same from the engine's own tree of a save text, with the same
// answers for the same text.
bool JsonToBlock(const ParamJsonTree::Node& object, const ParamField* fields, uint32_t fieldCount,
                 const ParamCodecContext& context, uint8_t* block, size_t size, ParamFault& fault);

// The bytes a field takes in its block.
uint32_t ParamFieldExtent(const ParamField& field);

// The longest prefix of `text` of at most `limit` bytes that ends on a
// UTF-8 character boundary.
size_t Utf8Prefix(const std::string& text, size_t limit);

}  // namespace qvwrapper
