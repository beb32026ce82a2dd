// The device's parameters: binary blocks per parameter type (current values
// and factory defaults, each an item and an optional list of elements) and
// JSON texts by name. Shared by every connection of one instance.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devsim/DevSimParamLayouts.h"
#include "devsim/DevSimServiceConfig.h"

namespace devsim {

struct ParamBlock {
  std::vector<uint8_t> item;               // begins with its own size
  std::vector<std::vector<uint8_t>> list;  // each element begins with its own size
};

// Where two states of a block differ: the item's changed bytes as
// {-1, byte}, each element's as {element, byte}; a size that differs
// counts as a change at the shorter one's end.
std::vector<std::pair<int, size_t>> ChangedBytes(const ParamBlock& before, const ParamBlock& after);

// The body of a query reply:
//   {u32 total}{item}[{u32 L}{elements, each {u32 stride}{element}}]
// with the list part present when there are elements.
std::vector<uint8_t> BuildQueryReply(const ParamBlock& block);
// The save body {u32 total}{header block}[{u32 L}{items, each {u32 s}{s bytes}}]
// as a block (the header block as its item); false when malformed.
bool ParseSaveBody(const uint8_t* body, size_t size, ParamBlock& out);

class ParamStore {
 public:
  // A block per channel (of `channels`) for every message of the layouts,
  // current values and defaults told apart (DevSimParamSeeds.h).
  void SeedLayouts(const std::vector<SimParamLayout>& layouts, uint32_t channels);
  // Current values and defaults of the configuration, over the layouts'.
  void Seed(const std::vector<ParamSeed>& seeds);
  std::optional<ParamBlock> Current(uint16_t type) const;
  std::optional<ParamBlock> Default(uint16_t type) const;
  // Current values set by hand; their sizes are the ones saves must have.
  void SetCurrent(uint16_t type, ParamBlock block);
  void SetDefault(uint16_t type, ParamBlock block);
  // The answer of a query (211, or 217 for the defaults) with its body
  // {u32 n}{n-byte request header}: a per-channel message with the 36-byte
  // channel mask header answers the blocks of the channels asked for (all
  // of them when the mask names no channel).
  std::optional<ParamBlock> Query(uint16_t type, bool defaults, const uint8_t* body, size_t size) const;
  // A save (216): 0 stored, 1 refused (a block of another size than the
  // message's, nothing stored). One item that selects a channel (bit c
  // alone below 32, 0xFFFF0000 | c above) replaces that channel's block.
  uint16_t Save(uint16_t type, ParamBlock block);
  std::map<uint16_t, ParamBlock> AllCurrent() const;
  void ReplaceAll(std::map<uint16_t, ParamBlock> blocks);

  // JSON texts by name.
  std::optional<std::string> Json(const std::string& name) const;
  void SetJson(const std::string& name, std::string text);

 private:
  mutable std::mutex m_mutex;
  struct Sizes {
    uint32_t lead = 0;  // the leading block (4: only its size, no block)
    uint32_t item = 0;  // 0: no items
    bool perChannel = false;
  };
  std::map<uint16_t, ParamBlock> m_current, m_defaults;
  std::map<uint16_t, Sizes> m_sizes;
  std::map<std::string, std::string> m_json;
};

// The parameter file of export and import: a 40-byte head {u32 40 + L, u32 L,
// 32 bytes of the file's name (zeros from the device; an importing client
// writes the name there)} and L bytes of data: the mark {"DEVSIM-PARAMS" in
// 16 bytes, u32 version 1, 12 zero bytes}, then blocks, each {u32 type}{u32
// n}{item}{u32 count}{count x ({u32 n}{element})}.
std::vector<uint8_t> BuildParamFile(const std::map<uint16_t, ParamBlock>& blocks);
bool ParseParamFile(const uint8_t* file, size_t size, std::map<uint16_t, ParamBlock>& out);

// The string value of a member "key" of a JSON text, found by a plain scan
// (the simulator's JSON requests are one flat object); false when absent.
bool JsonStringMember(const std::string& text, const std::string& key, std::string& value);

}  // namespace devsim
