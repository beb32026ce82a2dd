// The parameter page engine: one page driven by its schema row
// (ParamSchema.h). It queries the page's device message, converts the
// blocks to JSON and back field by field (ParamCodecs.h) and saves them.
//
// Shapes: a list of blocks per channel (answered as an array, element i
// with "ch" i), a leading block and a list (one object: the leading block's
// keys and the list under the schema's list key), the array form (a fixed
// number of blocks read in place, answered as a list) and one block (one
// object). Pages with the one-channel query refresh the one cached block of
// their channel.
//
// Cache rules (ParamCacheSet.h): a query of current values that succeeds
// replaces the device's cache of the message; a save is a read-modify-write
// of that cache and needs it (no query since login: failure, nothing sent);
// the save works on a copy, and the cache takes the copy only when the
// device accepted it. A factory-default query answers what the device sent
// and leaves the cache alone. A refusal for lack of rights answers
// "no_right" on every query of current values.
//
// Direct ways: a large page's answer or save holds hundreds of thousands of
// values, and a Json::Value of each cost most of its time. Where the page's
// class keeps the engine's hooks (the engine's own pages, and those the
// registry notes, NoteHooks), answers are written straight from the blocks
// (ParamBlockText, FastWriter's bytes) and a plain JSON save text is read
// once into a flat tree (ParamJsonTree) and written by the same codecs. A
// page that overrides Answer, ItemToJson or ApplySave keeps the value for
// that way, unless its class also writes that answer straight (WritesAnswer)
// or reads that save from the tree (SavesTree) with the same result; a text
// the tree does not read goes through jsoncpp's reader.
//
// A family's page derives from this class where its Part asks for more
// (a second message, another answer shape) and overrides the hooks.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "wrapper/common/FastJsonWriter.h"
#include "wrapper/param/CParamBase.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamJsonTree.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/ParamTransport.h"

namespace qvwrapper {

struct ParamFieldList {
  const ParamField* fields;
  uint32_t count;
};

class SchemaPage : public CParamBase {
 public:
  explicit SchemaPage(const ParamPageSchema& schema) : schema_(schema) {}

  using CParamBase::QueryAll;
  std::string QueryAll(bool defaults) override;
  std::string QueryOne(int channel) override;
  int SaveAll(const std::string& data) override;

  const ParamPageSchema& schema() const { return schema_; }

  // The registry's note of a page's class (NewParamPage): whether it keeps
  // the engine's answer hooks (Answer, ItemToJson) and its save hook
  // (ApplySave), so that its answers are written and its saves read the
  // engine's direct way. A class that overrides one, at any access, keeps
  // the JSON value for it.
  template <class Page>
  static void NoteHooks(Page& page) {
    SchemaPage& base = page;
    base.keeps_answer_ = KeepsAnswer<Page>::value && KeepsItem<Page>::value;
    base.keeps_save_ = KeepsSave<Page>::value;
  }
  // Tests: the device side, in place of the network SDK on the connection.
  void set_transport_for_test(ParamTransport* transport) { test_transport_ = transport; }
  // Tests: answers and saves through the JSON values, as a page whose
  // class overrides the hooks takes them, to compare with the direct way.
  void use_json_values_for_test() {
    keeps_answer_ = keeps_save_ = false;
    json_values_ = true;
  }

  // The 36-byte request header: the block size and a 256-bit channel mask,
  // every channel or only `channel`.
  static std::vector<uint8_t> ChannelHeader(int channel);

 protected:
  // The device's local alarm outputs (AlarmOutNum of its login reply).
  virtual uint32_t AlarmOutputs() const;
  // The device message this call asks and saves (a page may pick another
  // message of the same layout by the device); each has its own cache.
  virtual uint32_t Message() const { return schema_.message; }
  // The item size of that message (a second message has its own layout).
  virtual uint32_t ItemSize() const { return schema_.itemSize; }
  // The request header of a whole query (every channel; a page whose
  // device asks fewer channels picks them here).
  virtual std::vector<uint8_t> QueryHeader() const { return ChannelHeader(-1); }
  // Whether a save sends the leading block back as its header block.
  virtual bool SavesLead() const { return schema_.shape == ParamShape::LeadList || schema_.shape == ParamShape::Single; }
  // Whether a save sends the item blocks (a page that changes only the
  // leading block sends it alone).
  virtual bool SavesItems() const { return true; }
  // Whether a save writes the leading block's own size into its first
  // word (a page whose device reads back the size it sent keeps that).
  virtual bool StampsLeadSize() const { return true; }
  // Whether a query sends its request header (QueryHeader()): per-channel
  // blocks do (a device-wide list, like the disks or the users, sends none);
  // a one-block page whose device is asked with a header (the channel mask,
  // or the record itself) says so, and its block then comes through the
  // single-record callback instead of being read in place.
  virtual bool AsksChannels() const {
    return schema_.shape == ParamShape::List || schema_.shape == ParamShape::LeadList;
  }
  // Whether the answer is the blocks as the schema lays them out, written
  // straight as text without building its JSON value (no hook below
  // reshapes it): the engine's own page, and a page the registry made whose
  // class keeps Answer and ItemToJson (NoteHooks).
  virtual bool AnswersAsLaidOut() const;
  // Whether a save writes the text into the blocks as the schema lays them
  // out, so a plain JSON text is read straight into them: the engine's own
  // page, and a page the registry made whose class keeps ApplySave.
  virtual bool SavesAsLaidOut() const;
  // A page whose class reshapes the answer (overrides Answer) and writes
  // that same answer straight from the blocks, FastWriter's bytes of its
  // Answer's value, answers true and writes it in WriteAnswer (a class
  // below it that reshapes the answer again answers false, or writes its
  // own).
  virtual bool WritesAnswer() const { return false; }
  virtual void WriteAnswer(const ParamCache& blocks, const ParamCodecContext& context, FastJsonWriter& out) const;
  // Likewise a page whose class has its own save (overrides ApplySave) and
  // reads a plain JSON text's tree to the same result, refusals and log
  // lines included, answers true and writes it in ApplySaveTree.
  virtual bool SavesTree() const { return false; }
  virtual bool ApplySaveTree(const ParamJsonTree::Node& root, ParamCache& blocks, const ParamCodecContext& context,
                             ParamFault& fault) const;
  // An item block as the answer shows it: a page whose answer normalises
  // what the devices leave in a block (a segment not drawn) gives the block
  // normalised in `scratch` and returns it; the cache keeps the device's
  // bytes. The default shows the block as it is.
  virtual const std::vector<uint8_t>& ShownItem(const std::vector<uint8_t>& item,
                                                std::vector<uint8_t>& scratch) const {
    (void)scratch;
    return item;
  }
  // The answer of blocks as read (a copy of the cache, or what a
  // factory-default query brought).
  virtual Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const;
  // One item block as its JSON object, "ch" included where the page has it.
  virtual Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                 const ParamCodecContext& context) const;
  // The fields of an item block in this call (a page whose layout depends
  // on the device picks them here).
  virtual ParamFieldList ItemFields() const { return {schema_.itemFields, schema_.itemFieldCount}; }
  // The parsed save text over a copy of the cache; false with `fault` set
  // when a value is refused.
  virtual bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                         ParamFault& fault) const;

  // A preparation of element j of a saved list into the keys of the item
  // layout (false, with `fault` set, refuses the save).
  using ElementPrep = std::function<bool(Json::ArrayIndex, Json::Value&, ParamFault&)>;
  // The elements of a saved list into the item blocks, element j into block
  // j: no more elements than blocks, each an object or null (which keeps its
  // block), each prepared first where `prepare` is given.
  bool ApplyElements(const Json::Value& list, ParamCache& blocks, const ParamCodecContext& context,
                     ParamFault& fault, const ElementPrep& prepare = nullptr) const;
  // The same of a list read as a tree; where `member` is given, element j's
  // member of that key takes its place (null, or missing, keeps block j).
  bool ApplyElements(const ParamJsonTree::Node& list, ParamCache& blocks, const ParamCodecContext& context,
                     ParamFault& fault, const char* member = nullptr) const;
  // QueryAll without its text, for a page that answers more than one read:
  // the blocks read into `read` (the cache takes them on a current-values
  // query that succeeds; a factory-default query answers done with what
  // arrived); the SDK's result (0 failed, 1 done, 2 no right).
  int ReadAll(bool defaults, ParamCache& read);
  // SaveAll of a parsed text.
  int SaveParsed(const Json::Value& root);
  // A save written over a copy of the cache by `apply` (a text's value or
  // its tree).
  using Apply = std::function<bool(ParamCache&, const ParamCodecContext&, ParamFault&)>;
  int SaveWith(const Apply& apply);
  // Whether a test asked for the JSON values' way (use_json_values_for_test).
  bool json_values() const { return json_values_; }
  // A save text as its object: false, with the refusal logged, for "null",
  // a text that does not parse and anything but an object.
  bool ParseSaveObject(const std::string& data, Json::Value& root) const;

  // For a family's page that carries a second message: the device's cache
  // of any message (held while the lease lives) and the way to the device.
  ParamCacheSet& Caches();
  ParamTransport& Transport(ParamTransport& fallback) const;
  void LogRefusal(const ParamFault& fault) const;

 private:
  using AnswerHook = Json::Value (SchemaPage::*)(const ParamCache&, const ParamCodecContext&) const;
  using ItemHook = Json::Value (SchemaPage::*)(const std::vector<uint8_t>&, uint32_t, const ParamCodecContext&) const;
  using SaveHook = bool (SchemaPage::*)(const Json::Value&, ParamCache&, const ParamCodecContext&, ParamFault&) const;
  // Whether Page's hook is still the engine's: a pointer to it names this
  // class's member (an override names Page's, or is out of reach here).
  template <class Page, class = void>
  struct KeepsAnswer : std::false_type {};
  template <class Page>
  struct KeepsAnswer<Page, std::enable_if_t<std::is_same_v<decltype(&Page::Answer), AnswerHook>>> : std::true_type {};
  template <class Page, class = void>
  struct KeepsItem : std::false_type {};
  template <class Page>
  struct KeepsItem<Page, std::enable_if_t<std::is_same_v<decltype(&Page::ItemToJson), ItemHook>>> : std::true_type {};
  template <class Page, class = void>
  struct KeepsSave : std::false_type {};
  template <class Page>
  struct KeepsSave<Page, std::enable_if_t<std::is_same_v<decltype(&Page::ApplySave), SaveHook>>> : std::true_type {};

  // The answer's text: the blocks written straight where the page answers
  // them as laid out, else its Answer's (ItemToJson's) value written.
  std::string AnswerText(const ParamCache& blocks, const ParamCodecContext& context) const;
  std::string ItemText(const std::vector<uint8_t>& item, uint32_t index, const ParamCodecContext& context) const;
  ParamQueryRequest QueryRequest(bool defaults, const std::vector<uint8_t>* header) const;

  const ParamPageSchema& schema_;
  ParamTransport* test_transport_ = nullptr;
  ParamCacheSet own_caches_;  // a page made outside a device's page set
  bool keeps_answer_ = false;  // NoteHooks: the class keeps the answer hooks
  bool keeps_save_ = false;    // and the save hook
  bool json_values_ = false;   // a test's comparison: every way through the values
};

// The registry's factory of a key the engine serves with its schema alone.
template <int32_t Key>
CParamBase* NewSchemaPage() {
  return new SchemaPage(*FindParamSchema(Key));
}

}  // namespace qvwrapper
