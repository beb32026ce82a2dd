// Page 808, the newer alarm-input linkage with PTZ tables: each device block
// carries three inputs (entries 0 to 2) and, per entry, a row of each PTZ
// table. With n blocks the answer lists 3 x n inputs: element a is entry
// a div n of block a mod n (entry 0 of every block first), each element the
// entry's fields and its rows of the tables. A save writes element a back
// to the same place; more elements than inputs read are refused.
//
// The answer is written straight from the blocks and a plain save text read
// as a tree (866 KB for 64 channels); the JSON values' way stays for the
// rest and gives the same bytes and results.
#pragma once

#include <cstdint>
#include <vector>

#include "wrapper/param/DirectHooksPage.h"

namespace qvwrapper {

class AlarmNewIO : public DirectHooksPage<AlarmNewIO> {
 public:
  static constexpr int32_t kKey = 808;
  static constexpr uint32_t kInputsPerBlock = 3;

  AlarmNewIO();

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  void WriteAnswer(const ParamCache& blocks, const ParamCodecContext& context, FastJsonWriter& out) const override;

 private:
  // The block's fields narrowed to entry e: the fields of the inputs'
  // entry e, and row e of each table.
  std::vector<ParamField> EntryFields(uint32_t e) const;
  friend class DirectHooksPage<AlarmNewIO>;
  // The save of a text's value or its tree.
  template <class V>
  bool SaveText(const V& root, ParamCache& blocks, const ParamCodecContext& context, ParamFault& fault) const;
};

}  // namespace qvwrapper
