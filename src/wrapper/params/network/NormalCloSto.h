// Page 563, cloud storage: service, access keys and secrets, folder,
// channels and triggers, one record read in place. The configuration web
// pages spell the access keys and secrets "key0", "secret0", "key1" and
// "secret1": the answer gives them under both spellings (the secrets
// masked alike), and a save takes either, the underscore form first, so
// that those pages neither show them empty nor save them empty.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class NormalCloSto : public SchemaPage {
 public:
  static constexpr int32_t kKey = 563;

  NormalCloSto();

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
