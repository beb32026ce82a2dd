// A key's page as the registry makes it, on a stand-in device of its
// message (`channels` items) whose texts are readable, and the check that
// a span of sent bytes is zero: the beds of the network family's tables.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/SchemaPage.h"

namespace wraptest {

struct KeyBed {
  explicit KeyBed(int32_t key, uint32_t channels = 0, uint32_t seed = 5)
      : device(*qvwrapper::FindParamSchema(key), channels, seed) {
    qvwrapper::ParamPageRegistry::Instance().Build();
    made.reset(qvwrapper::ParamPageRegistry::Instance().Find(key)->create());
    page = dynamic_cast<qvwrapper::SchemaPage*>(made.get());
    page->set_transport_for_test(&device);
    page->set_caches(&caches);
    const qvwrapper::ParamPageSchema& s = *qvwrapper::FindParamSchema(key);
    CleanBlockTexts(device.lead, s.leadFields, s.leadFieldCount);
    CleanBlockTexts(device.defaultLead, s.leadFields, s.leadFieldCount);
    for (auto& item : device.items) CleanBlockTexts(item, s.itemFields, s.itemFieldCount);
  }
  Json::Value Query(bool defaults = false) { return ParsedJson(page->QueryAll(defaults)); }
  int Save(const Json::Value& v) { return page->SaveAll(qvwrapper::WriteFastJsonText(v)); }
  const ParamTestDevice::Sent& Last() const { return device.saves.back(); }

  qvwrapper::ParamCacheSet caches;
  ParamTestDevice device;
  std::unique_ptr<CParamBase> made;
  qvwrapper::SchemaPage* page = nullptr;
};

inline bool ZeroBytes(const std::vector<uint8_t>& b, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to; ++i)
    if (b[i] != 0) return false;
  return true;
}

}  // namespace wraptest
