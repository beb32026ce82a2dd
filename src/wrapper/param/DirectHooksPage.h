// The base of a family's page that reshapes its answer and has its own save
// (it overrides Answer and ApplySave) and also takes the engine's direct
// ways with the same results: its answer written straight (WriteAnswer,
// FastWriter's bytes of its Answer's value) and its save read from a plain
// text's tree as from jsoncpp's value, by one template of both, Page's
//   template <class V> bool SaveText(const V& root, ParamCache& blocks,
//                                    const ParamCodecContext& context,
//                                    ParamFault& fault) const;
// instantiated in its source for Json::Value and ParamJsonTree::Node.
#pragma once

#include <json/json.h>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

template <class Page>
class DirectHooksPage : public SchemaPage {
 public:
  using SchemaPage::SchemaPage;

 protected:
  bool WritesAnswer() const override { return true; }
  bool SavesTree() const override { return true; }
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override {
    return static_cast<const Page*>(this)->SaveText(root, blocks, context, fault);
  }
  bool ApplySaveTree(const ParamJsonTree::Node& root, ParamCache& blocks, const ParamCodecContext& context,
                     ParamFault& fault) const override {
    return static_cast<const Page*>(this)->SaveText(root, blocks, context, fault);
  }
};

}  // namespace qvwrapper
