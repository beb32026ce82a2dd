/*
 * Carries one page's calls from the device message to JSON text and back. A query sends a request,
 * takes the reply's blocks and turns them into text, either straight from the bytes or through a
 * JSON value. A save lays the caller's text over a copy of the cached blocks and sends the result.
 * Both hold the cache lease of their message while they talk to the device, so a save builds on
 * blocks that an earlier whole query left there. The virtual hooks decide which text way is taken,
 * and the direct and the value ways must give the same result.
 */
#include "wrapper/param/SchemaPage.h"

#include <cstring>
#include <typeinfo>
#include <utility>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"
#include "wrapper/common/FastJsonWriter.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/param/ParamBlockText.h"
#include "wrapper/param/ParamJsonTree.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {

constexpr int kPageSdkFailed = 0;
constexpr int kPageSdkDone = 1;
constexpr int kPageSdkNoRight = 2;
// 4 bytes of block size and 32 bytes of mask, one bit for each of the 256 channels.
constexpr uint32_t kChannelHeaderBytes = 36;
constexpr int kHeaderChannels = 256;

// Whether a block delivered for a one-channel query is the block of
// `channel`: its mask (u32 at 4) has the channel's bit; channels from 32 on
// are told as 0xFFFF in the upper half and the channel in the lower.
bool BlockIsChannel(const std::vector<uint8_t>& block, int channel) {
  // A block under 8 bytes has no whole mask word at offset 4, so it matches no channel.
  if (block.size() < 8) return false;
  const uint32_t mask = WireU32(block.data() + 4);
  // Channel 5 is looked for as bit 5 (mask 0x00000020), channel 40 as the value 0xFFFF0028.
  if (channel < 32) return ((mask >> channel) & 1) != 0;
  return (mask >> 16) == 0xFFFF && (mask & 0xFFFF) == uint32_t(channel);
}

// Writes the block's full length into its first word; a block too short to hold that word, such as
// an empty leading block, stays as it is.
void StampBlockSize(std::vector<uint8_t>& block) {
  if (block.size() >= 4) WirePutU32(block.data(), static_cast<uint32_t>(block.size()));
}

std::string ElementPlace(uint32_t j) { return "[" + std::to_string(j) + "]"; }

// The elements of a saved list into the item blocks, element j into block
// j: no more elements than blocks, each an object or null (which keeps its
// block); `write` writes one (false, with the fault set, refuses the save).
// For a parsed value and for the engine's own tree of the text alike.
template <class V, class Write>
bool WriteElements(const V& list, size_t blocks, ParamFault& fault, const Write& write) {
  // Blocks written before a refused element stay changed, so the caller must pass blocks it can
  // throw away, as SaveWith does with its copy.
  if (!list.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  // Fewer elements are fine: with 16 blocks and 4 elements, blocks 4 to 15 keep their bytes.
  if (list.size() > blocks) {
    fault = {"(root)", "more elements than blocks read"};
    return false;
  }
  for (auto it = list.begin(); it != list.end(); ++it) {
    const uint32_t j = it.index();
    if (it->isNull()) continue;
    if (!it->isObject()) {
      fault = {ElementPlace(j), "not an object"};
      return false;
    }
    // The writer knows only its own element, so its fault names a key inside it and the index is
    // put in front here: "Mode" refused in element 2 is reported as "[2].Mode".
    if (!write(j, *it, fault)) {
      // A fault of the element as a whole (no key of its own) is its place.
      fault.key = fault.key.empty() ? ElementPlace(j) : ElementPlace(j) + "." + fault.key;
      return false;
    }
  }
  return true;
}

// A saved text over the blocks by the page's shape: a list of elements, or
// the leading block's keys and (leading block and list) its list.
template <class V, class Elements>
bool WriteShape(const ParamPageSchema& schema, const V& root, ParamCache& blocks, const ParamCodecContext& context,
                ParamFault& fault, const Elements& elements) {
  // In the list shapes the root is the list itself. The other shapes fall through to the object
  // form; None would too, but SaveWith turns it away before this runs.
  switch (schema.shape) {
    case ParamShape::List:
    case ParamShape::Array:
      return elements(root);
    case ParamShape::LeadList:
    case ParamShape::Single:
    case ParamShape::None:
      break;
  }
  if (!root.isObject()) {
    fault = {"(root)", "not an object"};
    return false;
  }
  // The leading block is written before the list is looked at, so a fault in the list leaves it
  // changed in `blocks`.
  if (!JsonToBlock(root, schema.leadFields, schema.leadFieldCount, context, blocks.lead.data(), blocks.lead.size(),
                   fault))
    return false;
  if (schema.shape == ParamShape::Single) return true;
  // One line serves both kinds of value: the reference binds to a member of a Json::Value, and
  // would keep alive a tree node returned by value.
  const auto& list = root[schema.listKey != nullptr ? schema.listKey : "list"];
  // A save without the list, or with null for it, is accepted and changes the leading block alone.
  return list.isNull() || elements(list);
}

}  // namespace

std::vector<uint8_t> SchemaPage::ChannelHeader(int channel) {
  std::vector<uint8_t> header(kChannelHeaderBytes, 0);
  WirePutU32(header.data(), kChannelHeaderBytes);
  // Any negative channel sets all 256 bits.
  if (channel < 0) {
    std::memset(header.data() + 4, 0xFF, kChannelHeaderBytes - 4);
  } else if (channel < kHeaderChannels) {
    // The mask is a row of 32-bit words after the size word. Channel 37 falls in word 1, at byte
    // 8, as bit 5. A channel of 256 or more sets no bit, which keeps the write inside the header.
    uint8_t* word = header.data() + 4 + 4 * (channel / 32);
    WirePutU32(word, uint32_t(1) << (channel % 32));
  }
  return header;
}

uint32_t SchemaPage::AlarmOutputs() const { return device() != nullptr ? device()->alarm_out_count() : 0; }

// Caches are picked by message and not by page key, so pages sharing a set and a message work on
// the same blocks. The page's own set serves when none was given to it.
ParamCacheSet& SchemaPage::Caches() { return caches() != nullptr ? *caches() : own_caches_; }

// The result may be the caller's own `fallback`, so it must not be kept beyond that object's life.
ParamTransport& SchemaPage::Transport(ParamTransport& fallback) const {
  return test_transport_ != nullptr ? *test_transport_ : fallback;
}

// The request only points at `header`, so the caller keeps the header alive until the query
// returns.
ParamQueryRequest SchemaPage::QueryRequest(bool defaults, const std::vector<uint8_t>* header) const {
  ParamQueryRequest request;
  request.message = Message();
  request.defaults = defaults;
  request.leadSize = schema_.leadSize;
  request.itemSize = ItemSize();
  // Capacity stays 0 for the other shapes, which is what tells the transport not to use the array
  // form.
  if (schema_.shape == ParamShape::Array) request.capacity = schema_.capacity;
  // Per-channel messages ask for their channels; the others send no header.
  request.header = AsksChannels() ? header : nullptr;
  return request;
}

Json::Value SchemaPage::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                   const ParamCodecContext& context) const {
  Json::Value object(Json::objectValue);
  const ParamFieldList fields = ItemFields();
  std::vector<uint8_t> scratch;
  // `shown` may refer to `item` or to `scratch`, so both must outlive its use.
  const std::vector<uint8_t>& shown = ShownItem(item, scratch);
  BlockToJson(shown.data(), shown.size(), fields.fields, fields.count, context, object);
  // Set after the fields, so the block's index wins over a field that has the same key.
  if (schema_.withCh) object["ch"] = Json::UInt(index);
  return object;
}

Json::Value SchemaPage::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value list(Json::arrayValue);
  // Goes through the virtual ItemToJson, so a page that overrides only that hook still changes the
  // elements of the whole answer.
  for (uint32_t i = 0; i < blocks.items.size(); ++i) list.append(ItemToJson(blocks.items[i], i, context));
  switch (schema_.shape) {
    case ParamShape::List:
    case ParamShape::Array:
      return list;
    case ParamShape::LeadList:
    case ParamShape::Single:
    case ParamShape::None:
      break;
  }
  Json::Value object(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema_.leadFields, schema_.leadFieldCount, context, object);
  if (schema_.shape == ParamShape::LeadList)
    object[schema_.listKey != nullptr ? schema_.listKey : "list"] = std::move(list);
  return object;
}

// The exact type is compared, so a derived class counts as laid out only after NoteHooks has found
// its hooks unchanged. Without that note it takes the slower value way, and its overrides are not
// passed over.
bool SchemaPage::AnswersAsLaidOut() const { return keeps_answer_ || typeid(*this) == typeid(SchemaPage); }

std::string SchemaPage::AnswerText(const ParamCache& blocks, const ParamCodecContext& context) const {
  const bool laidOut = !json_values_ && AnswersAsLaidOut();
  // The JSON value is the last resort: used when a test forces it, or when the page neither keeps
  // the engine's layout nor writes its own answer.
  if (!laidOut && (json_values_ || !WritesAnswer())) return WriteFastJsonText(Answer(blocks, context));
  std::string text;
  FastJsonWriter out(text);
  // The qualified call skips virtual dispatch, so a laid-out page gets the engine's writer; the
  // other branch reaches the page's own.
  if (laidOut)
    SchemaPage::WriteAnswer(blocks, context, out);
  else
    WriteAnswer(blocks, context, out);
  // jsoncpp's FastWriter ends its text with a newline, and the direct way has to match it byte for
  // byte.
  text.push_back('\n');
  return text;
}

void SchemaPage::WriteAnswer(const ParamCache& blocks, const ParamCodecContext& context, FastJsonWriter& out) const {
  const ParamFieldList fields = ItemFields();
  const ParamBlockText item(fields.fields, fields.count, schema_.withCh ? "ch" : nullptr);
  // One buffer serves every item in turn, so a shown block is good only until the next ShownItem
  // call.
  std::vector<uint8_t> scratch;
  const ParamBlockText::Extra list = [&](FastJsonWriter& w) {
    w.Char('[');
    for (uint32_t i = 0; i < blocks.items.size(); ++i) {
      if (i > 0) w.Char(',');
      const ParamBlockText::Extra ch = [i](FastJsonWriter& c) { c.UInt(i); };
      const std::vector<uint8_t>& shown = ShownItem(blocks.items[i], scratch);
      item.Write(shown.data(), shown.size(), context, w, &ch);
    }
    w.Char(']');
  };
  switch (schema_.shape) {
    case ParamShape::List:
    case ParamShape::Array:
      list(out);
      break;
    case ParamShape::LeadList:
    case ParamShape::Single:
    case ParamShape::None: {
      const bool withList = schema_.shape == ParamShape::LeadList;
      const ParamBlockText lead(schema_.leadFields, schema_.leadFieldCount,
                                withList ? (schema_.listKey != nullptr ? schema_.listKey : "list") : nullptr);
      // The list is handed over as a callback, so it is written inside the leading block's object,
      // under the key given to `lead`.
      lead.Write(blocks.lead.data(), blocks.lead.size(), context, out, withList ? &list : nullptr);
      break;
    }
  }
}

std::string SchemaPage::ItemText(const std::vector<uint8_t>& item, uint32_t index,
                                 const ParamCodecContext& context) const {
  // WritesAnswer is not asked here, because WriteAnswer writes whole answers only. A page that
  // reshapes its answer gets its single item through ItemToJson.
  if (json_values_ || !AnswersAsLaidOut()) return WriteFastJsonText(ItemToJson(item, index, context));
  std::string text;
  FastJsonWriter out(text);
  const ParamFieldList fields = ItemFields();
  const ParamBlockText layout(fields.fields, fields.count, schema_.withCh ? "ch" : nullptr);
  const ParamBlockText::Extra ch = [index](FastJsonWriter& c) { c.UInt(index); };
  std::vector<uint8_t> scratch;
  const std::vector<uint8_t>& shown = ShownItem(item, scratch);
  layout.Write(shown.data(), shown.size(), context, out, &ch);
  text.push_back('\n');
  return text;
}

int SchemaPage::ReadAll(bool defaults, ParamCache& read) {
  SdkParamTransport sdk(connection());
  ParamTransport& transport = Transport(sdk);
  const std::vector<uint8_t> header = QueryHeader();
  // A page whose schema has no defaults asks for current values instead, and that result then goes
  // into the cache like any other.
  const bool askDefaults = defaults && schema_.defaults;
  // Taken before the query and held until the return, so no save of the same message can slip in
  // between the device's reply and the cache taking it.
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  ParamQueryReply reply;
  const int result = transport.Query(QueryRequest(askDefaults, &header), reply);
  // `read` is filled whatever the result was, so callers must look at the result before using it.
  read = ParamCache();
  read.valid = true;
  read.lead = std::move(reply.lead);
  read.items = std::move(reply.items);
  // The count is kept with the blocks, so later saves and one-channel answers convert them with
  // the count they were read under.
  read.alarmOuts = AlarmOutputs();
  if (result == kPageSdkFailed) return result;
  // The factory defaults answer what arrived, as they always have; they
  // are not the device's state and leave the cache alone.
  if (askDefaults) return kPageSdkDone;
  // Without the right, the blocks of an earlier good query stay cached.
  if (result == kPageSdkNoRight) return result;
  *cache = read;
  return result;
}

std::string SchemaPage::QueryAll(bool defaults) {
  if (schema_.shape == ParamShape::None) return kErr;
  ParamCache read;
  const int result = ReadAll(defaults, read);
  if (result == kPageSdkFailed) return kErr;
  if (result == kPageSdkNoRight) return kNoRight;
  // The lease ended with ReadAll; the text is made from the private copy, so a large answer does
  // not hold up other users of the cache.
  ParamCodecContext context;
  context.alarmOuts = read.alarmOuts;
  context.clearSecrets = clear_secrets();
  return AnswerText(read, context);
}

std::string SchemaPage::QueryOne(int channel) {
  // A negative channel has to stop here: ChannelHeader would take it for every channel, and as a
  // size_t it would be a huge index.
  if (!schema_.oneChannel || channel < 0) return kErr;
  SdkParamTransport sdk(connection());
  ParamTransport& transport = Transport(sdk);
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  // Only a block cached by a whole query can be refreshed and answered.
  if (!cache->valid || size_t(channel) >= cache->items.size()) return kErr;
  const std::vector<uint8_t> header = ChannelHeader(channel);
  ParamQueryReply reply;
  const int result = transport.Query(QueryRequest(false, &header), reply);
  if (result == kPageSdkFailed) return kErr;
  if (result == kPageSdkNoRight) return kNoRight;
  // The first block that carries the channel's mask replaces the cached one. If none does, the
  // block cached earlier is what gets answered.
  for (std::vector<uint8_t>& block : reply.items) {
    if (!BlockIsChannel(block, channel)) continue;
    cache->items[size_t(channel)] = std::move(block);
    break;
  }
  ParamCodecContext context;
  context.alarmOuts = cache->alarmOuts;
  context.clearSecrets = clear_secrets();
  // Reads the block in place in the cache, so the lease must still be held.
  return ItemText(cache->items[size_t(channel)], uint32_t(channel), context);
}

bool SchemaPage::ApplyElements(const Json::Value& list, ParamCache& blocks, const ParamCodecContext& context,
                               ParamFault& fault, const ElementPrep& prepare) const {
  const ParamFieldList fields = ItemFields();
  return WriteElements(list, blocks.items.size(), fault,
                       [&](uint32_t j, const Json::Value& element, ParamFault& failed) {
                         // Only a page that prepares its elements needs a copy
                         // to change: the copy of a large element costs as
                         // much as writing it.
                         const Json::Value* written = &element;
                         Json::Value prepared;
                         if (prepare) {
                           prepared = element;
                           if (!prepare(j, prepared, failed)) return false;
                           written = &prepared;
                         }
                         std::vector<uint8_t>& item = blocks.items[j];
                         return JsonToBlock(*written, fields.fields, fields.count, context, item.data(), item.size(),
                                            failed);
                       });
}

bool SchemaPage::ApplyElements(const ParamJsonTree::Node& list, ParamCache& blocks, const ParamCodecContext& context,
                               ParamFault& fault, const char* member) const {
  const ParamFieldList fields = ItemFields();
  return WriteElements(list, blocks.items.size(), fault,
                       [&](uint32_t j, const ParamJsonTree::Node& element, ParamFault& failed) {
                         std::vector<uint8_t>& item = blocks.items[j];
                         if (member == nullptr)
                           return JsonToBlock(element, fields.fields, fields.count, context, item.data(), item.size(),
                                              failed);
                         const ParamJsonTree::Node inner = element[member];
                         // With `member` "Cfg", the element {"Cfg": null} or {} leaves its block
                         // alone, and the rest of the list is still written.
                         if (inner.isNull()) return true;
                         if (!inner.isObject()) {
                           // The key is left empty so that WriteElements reports the element's
                           // place alone, such as "[3]".
                           failed = {"", "not an object"};
                           return false;
                         }
                         return JsonToBlock(inner, fields.fields, fields.count, context, item.data(), item.size(),
                                            failed);
                       });
}

bool SchemaPage::ApplySaveTree(const ParamJsonTree::Node& root, ParamCache& blocks, const ParamCodecContext& context,
                               ParamFault& fault) const {
  // Shares WriteShape and WriteElements with ApplySave, so shapes, limits and refusal reasons
  // agree between the two ways. A change of rule belongs in those templates.
  return WriteShape(schema_, root, blocks, context, fault,
                    [&](const ParamJsonTree::Node& list) { return ApplyElements(list, blocks, context, fault); });
}

bool SchemaPage::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                           ParamFault& fault) const {
  return WriteShape(schema_, root, blocks, context, fault,
                    [&](const Json::Value& list) { return ApplyElements(list, blocks, context, fault); });
}

bool SchemaPage::SavesAsLaidOut() const { return keeps_save_ || typeid(*this) == typeid(SchemaPage); }

void SchemaPage::LogRefusal(const ParamFault& fault) const {
  // Names the key and the reason, never the value: it may be a secret.
  QvLogWrite(QV_LOG_WARNING, "param page %d (%s): save refused, nothing sent: %s: %s", schema_.key,
             schema_.className, fault.key.c_str(), fault.reason.c_str());
}

bool SchemaPage::ParseSaveObject(const std::string& data, Json::Value& root) const {
  // "null" is valid JSON, so it is caught by hand and logged as a text that does not parse.
  if (data == "null" || !ParseJsonText(data.c_str(), root)) {
    LogRefusal({"(text)", "does not parse"});
    return false;
  }
  if (!root.isObject()) {
    LogRefusal({"(root)", "not an object"});
    return false;
  }
  return true;
}

int SchemaPage::SaveAll(const std::string& data) {
  // These two refusals leave no line in the log, unlike the later ones.
  if (data == "null" || schema_.shape == ParamShape::None) return kSaveFailed;
  // The engine's own page reads a plain JSON text straight into its blocks
  // (the text as far as a C text goes, as jsoncpp's reader takes it), and a
  // family's page whose own save reads the tree takes it there; any other
  // text, and any other family's page, go through jsoncpp's value.
  const bool laidOut = !json_values_ && SavesAsLaidOut();
  if (laidOut || (!json_values_ && SavesTree())) {
    ParamJsonTree tree;
    // A text the tree cannot read is not refused yet: control falls through to jsoncpp, which has
    // the last word.
    if (tree.Parse(data.c_str(), std::strlen(data.c_str()))) {
      const ParamJsonTree::Node root = tree.Root();
      return SaveWith([&](ParamCache& blocks, const ParamCodecContext& context, ParamFault& fault) {
        return laidOut ? SchemaPage::ApplySaveTree(root, blocks, context, fault)
                       : ApplySaveTree(root, blocks, context, fault);
      });
    }
  }
  Json::Value root;
  if (!ParseJsonText(data.c_str(), root)) {
    LogRefusal({"(text)", "does not parse"});
    return kSaveFailed;
  }
  return SaveParsed(root);
}

int SchemaPage::SaveParsed(const Json::Value& root) {
  return SaveWith([&](ParamCache& blocks, const ParamCodecContext& context, ParamFault& fault) {
    // A virtual call, so a family's own ApplySave runs here.
    return ApplySave(root, blocks, context, fault);
  });
}

int SchemaPage::SaveWith(const Apply& apply) {
  if (schema_.shape == ParamShape::None) return kSaveFailed;
  SdkParamTransport sdk(connection());
  ParamTransport& transport = Transport(sdk);
  // Held from the check of the cache to its update, so two saves of one message cannot both start
  // from the same blocks and lose one change.
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  if (!cache->valid) {
    LogRefusal({"(page)", "no query of this device since its login"});
    return kSaveFailed;
  }
  // A refused value or a failed send drops this copy, and the cache goes on matching what the
  // device last gave or accepted.
  ParamCache copy = *cache;
  ParamCodecContext context;
  context.alarmOuts = copy.alarmOuts;
  ParamFault fault;
  if (!apply(copy, context, fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  // Done after the text is applied, so a size field written from the JSON cannot survive in the
  // first word.
  for (std::vector<uint8_t>& item : copy.items) StampBlockSize(item);
  if (StampsLeadSize()) StampBlockSize(copy.lead);
  const std::vector<std::vector<uint8_t>> none;
  // A null header or an empty list tells the transport that this part is not sent.
  const int result = transport.Save(Message(), SavesLead() ? &copy.lead : nullptr, SavesItems() ? copy.items : none);
  if (result == kPageSdkNoRight) return kSaveNoRight;
  if (result == kPageSdkFailed) {
    QvLogWrite(QV_LOG_WARNING, "param page %d (%s): the device did not take the save", schema_.key,
               schema_.className);
    return kSaveFailed;
  }
  *cache = std::move(copy);
  return kSaveDone;
}

}  // namespace qvwrapper
