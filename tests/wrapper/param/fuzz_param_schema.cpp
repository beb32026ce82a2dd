// The parameter schema's codecs on input from outside: a save text from
// the configuration pages written over a page's blocks, and a block from a
// device read into JSON and written back.
//
// Input: a u16 page index (into every page of the schema, modulo), a
// selector byte (bit 7 set: the rest is a save text for the key's built
// page, with its hooks, over blocks it queried from a device of three
// channels; else even: the rest is a save text for the page's blocks, read
// by jsoncpp and by the engine's own tree, which must agree; odd: the rest
// is a block of the device, cut or padded to the page's size, whose answer
// text written straight must be the value's) and the rest.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/common/FastJsonWriter.h"
#include "wrapper/param/ParamBlockText.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamJsonTree.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"
#include "wrapper/param/ParamTransport.h"

using namespace qvwrapper;

namespace {

size_t gSink = 0;

std::vector<uint8_t> PatternBlock(uint32_t size) {
  std::vector<uint8_t> block(size);
  for (uint32_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i * 31 + 7);
  return block;
}

// The value written over a block, and the engine's tree of the same text
// (where it read the text) written over another: the same result, the same
// fault, the same bytes.
void WriteBack(const Json::Value& value, const ParamJsonTree::Node* node, const ParamField* fields, uint32_t count,
               uint32_t size) {
  if (size == 0) return;
  std::vector<uint8_t> block = PatternBlock(size);
  ParamCodecContext context;
  context.alarmOuts = static_cast<uint32_t>(gSink % 20);
  ParamFault fault;
  const bool ok = JsonToBlock(value, fields, count, context, block.data(), block.size(), fault);
  if (!ok) gSink += fault.reason.size();
  gSink += block[size - 1];
  if (node == nullptr) return;
  std::vector<uint8_t> other = PatternBlock(size);
  ParamFault otherFault;
  const bool otherOk = JsonToBlock(*node, fields, count, context, other.data(), other.size(), otherFault);
  if (otherOk != ok || otherFault.key != fault.key || otherFault.reason != fault.reason || (ok && other != block))
    __builtin_trap();
}

// A device of three channels whose blocks follow a pattern; it takes any save.
class PatternDevice : public ParamTransport {
 public:
  int Query(const ParamQueryRequest& request, ParamQueryReply& reply) override {
    reply = ParamQueryReply();
    reply.lead = PatternBlock(request.leadSize);
    reply.leadArrived = request.leadSize != 0;
    const uint32_t items = request.capacity != 0 ? request.capacity : (request.itemSize != 0 ? 3 : 0);
    for (uint32_t i = 0; i < items; ++i) reply.items.push_back(PatternBlock(request.itemSize));
    return 1;
  }
  int Save(uint32_t, const std::vector<uint8_t>* header, const std::vector<std::vector<uint8_t>>& items) override {
    gSink += items.size() + (header != nullptr ? header->size() : 0);
    return 1;
  }
};

void SaveOnBuiltPage(const ParamPageSchema& schema, const uint8_t* data, size_t size) {
  ParamPageRegistry::Instance().Build();
  const auto row = ParamPageRegistry::Instance().Find(schema.key);
  if (!row) return;
  std::unique_ptr<CParamBase> made(row->create());
  auto* page = dynamic_cast<SchemaPage*>(made.get());
  if (page == nullptr) return;
  PatternDevice device;
  ParamCacheSet caches;
  page->set_transport_for_test(&device);
  page->set_caches(&caches);
  gSink += page->QueryAll(false).size();
  gSink += static_cast<size_t>(page->SaveAll(std::string(reinterpret_cast<const char*>(data), size)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const auto& pages = ParamSchemas();
  const ParamPageSchema& page = *pages[(data[0] | (data[1] << 8)) % pages.size()];
  const uint8_t selector = data[2];
  data += 3;
  size -= 3;
  const bool list = page.shape == ParamShape::List || page.shape == ParamShape::Array;
  if ((selector & 0x80) != 0) {
    SaveOnBuiltPage(page, data, size);
    return 0;
  }
  if (selector % 2 == 0) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value root;
    ParamJsonTree tree;
    const bool plain = tree.Parse(text.c_str(), std::strlen(text.c_str()));
    if (!ParseJsonText(text.c_str(), root)) {
      if (plain) __builtin_trap();  // what the tree reads, jsoncpp reads
      return 0;
    }
    const ParamJsonTree::Node node = tree.Root();
    if (list && root.isArray()) {
      auto element = node.begin();
      for (const Json::Value& value : root) {
        WriteBack(value, plain ? &*element : nullptr, page.itemFields, page.itemFieldCount, page.itemSize);
        if (plain) ++element;
      }
    } else {
      WriteBack(root, plain ? &node : nullptr, page.leadFields, page.leadFieldCount, page.leadSize);
      WriteBack(root, plain ? &node : nullptr, page.itemFields, page.itemFieldCount, page.itemSize);
    }
    return 0;
  }
  for (const auto& [fields, count, blockSize] :
       {std::make_tuple(page.leadFields, page.leadFieldCount, page.leadSize),
        std::make_tuple(page.itemFields, page.itemFieldCount, page.itemSize)}) {
    if (blockSize == 0) continue;
    std::vector<uint8_t> block(blockSize, 0);
    std::memcpy(block.data(), data, std::min<size_t>(size, blockSize));
    ParamCodecContext context;
    context.alarmOuts = selector;
    context.clearSecrets = true;
    Json::Value json(Json::objectValue);
    BlockToJson(block.data(), block.size(), fields, count, context, json);
    const std::string text = WriteFastJsonText(json);
    gSink += text.size();
    // The block written straight as text gives the same bytes.
    std::string direct;
    FastJsonWriter out(direct);
    ParamBlockText(fields, count).Write(block.data(), block.size(), context, out);
    if (direct + "\n" != text) __builtin_trap();
    ParamFault fault;
    std::vector<uint8_t> back = block;
    if (!JsonToBlock(json, fields, count, context, back.data(), back.size(), fault)) __builtin_trap();
  }
  return 0;
}
