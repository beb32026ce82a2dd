// A parameter page on the stand-in device (ParamTestDevice) with its own
// cache set, and the helpers the family page tables share: byte ranges
// compared, weeks built, edge-case tables run with mended rows marked.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"

namespace wraptest {

inline const qvwrapper::ParamPageSchema& PageSchema(int32_t key) {
  const qvwrapper::ParamPageSchema* s = qvwrapper::FindParamSchema(key);
  EXPECT_NE(s, nullptr) << key;
  return *s;
}

template <class Page>
struct PageBed {
  template <class... Args>
  PageBed(int32_t key, uint32_t channels, Args&&... args)
      : device(PageSchema(key), channels, 11), page(std::forward<Args>(args)...) {
    page.set_transport_for_test(&device);
    page.set_caches(&caches);
  }
  qvwrapper::ParamCacheSet caches;
  ParamTestDevice device;
  Page page;

  Json::Value Query(bool defaults = false) { return ParsedJson(page.QueryAll(defaults)); }
  int Save(const Json::Value& v) { return page.SaveAll(qvwrapper::WriteFastJsonText(v)); }
  const std::vector<std::vector<uint8_t>>& SentItems() const { return device.saves.back().items; }
};

inline bool SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t from, uint32_t to) {
  return a.size() >= to && b.size() >= to && std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

// Every byte but [from, to) alike.
inline bool SameOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t from, uint32_t to) {
  return a.size() == b.size() && SameBytes(a, b, 0, from) && SameBytes(a, b, to, uint32_t(a.size()));
}

// A week of `prefix` days: the given days' 48-bit values, the others 0.
inline Json::Value Week(const std::string& prefix, const std::map<int, uint64_t>& days = {}) {
  Json::Value week(Json::arrayValue);
  for (int d = 0; d < 7; ++d) {
    const auto it = days.find(d);
    const uint64_t v = it != days.end() ? it->second : 0;
    Json::Value day(Json::objectValue);
    day[prefix + "Lo"] = Json::UInt(v & 0xFFFFFFFFu);
    day[prefix + "Hi"] = Json::UInt(v >> 32);
    week.append(day);
  }
  return week;
}

inline Json::Value One(const Json::Value& element) {
  Json::Value list(Json::arrayValue);
  list.append(element);
  return list;
}

struct EdgeCase {
  const char* name;
  bool mended;  // the page does the sound thing where the pages it replaces did not
  std::function<void()> run;
};

inline void RunTable(const std::vector<EdgeCase>& cases) {
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::string(c.mended ? "[mended] " : "") + c.name);
    c.run();
  }
}

// Each key's registered page is built on the engine with its schema row.
inline void ExpectServedByBuiltPages(const std::vector<int32_t>& keys) {
  qvwrapper::ParamPageRegistry::Instance().Build();
  for (int32_t key : keys) {
    SCOPED_TRACE(key);
    const auto row = qvwrapper::ParamPageRegistry::Instance().Find(key);
    ASSERT_TRUE(row.has_value());
    std::unique_ptr<CParamBase> page(row->create());
    const auto* engine = dynamic_cast<qvwrapper::SchemaPage*>(page.get());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->schema().key, key);
    EXPECT_STREQ(engine->schema().className, row->className);
  }
}

// The registered page of `key` on `device`: its answer (through `adjust`,
// where given) saved back sends the blocks the device holds, and the page
// answers the same again. A page that saves its leading block alone
// (`itemsSent` false) leaves the device's items as they are.
inline void ExpectAnswerSavedBackUnchanged(int32_t key, ParamTestDevice& device,
                                           const std::function<void(Json::Value&)>& adjust = nullptr,
                                           bool itemsSent = true) {
  qvwrapper::ParamPageRegistry::Instance().Build();
  qvwrapper::ParamCacheSet caches;
  std::unique_ptr<CParamBase> made(qvwrapper::ParamPageRegistry::Instance().Find(key)->create());
  auto& page = dynamic_cast<qvwrapper::SchemaPage&>(*made);
  page.set_transport_for_test(&device);
  page.set_caches(&caches);
  const std::string answer = page.QueryAll(false);
  const auto lead = device.lead;
  const auto items = device.items;
  Json::Value v = ParsedJson(answer);
  if (adjust) adjust(v);
  ASSERT_EQ(page.SaveAll(qvwrapper::WriteFastJsonText(v)), 1) << answer.substr(0, 200);
  if (itemsSent) {
    EXPECT_EQ(device.saves.back().items, items);
  } else {
    EXPECT_TRUE(device.saves.back().items.empty());
    device.items = items;
  }
  if (device.saves.back().withHeader) {
    EXPECT_EQ(device.saves.back().header, lead);
  }
  EXPECT_EQ(page.QueryAll(false), answer);
}

}  // namespace wraptest
