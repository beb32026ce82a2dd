// The engine's page of any key of the parameter schema, reached through the
// C interface under one probe key: the test names the schema key before its
// calls, so that keys whose family's page is not built yet are reached
// too. Each schema key gets its own page (the family's where it is built,
// else the engine's), on the device's shared caches and the call's
// connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "wrapper/param/CParamBase.h"
#include "wrapper/param/SchemaPage.h"

namespace wraptest {

class SchemaProbePage : public CParamBase {
 public:
  static constexpr int32_t kProbeKey = 995000;
  // Registers the probe key (once).
  static void Register();
  // The schema key the next calls serve.
  static void Serve(int32_t key) { s_key = key; }

  using CParamBase::QueryAll;
  std::string QueryAll(bool defaults) override { return Current().QueryAll(defaults); }
  std::string QueryOne(int channel) override { return Current().QueryOne(channel); }
  int SaveAll(const std::string& data) override { return Current().SaveAll(data); }

  // Straight to the device on the call's connection, past the engine: one
  // query with the request header of `channel` (-1: every channel), or one
  // save of these blocks.
  int RawQuery(uint32_t message, int channel, uint32_t leadSize, uint32_t itemSize,
               std::vector<std::vector<uint8_t>>& items);
  int RawSave(uint32_t message, const std::vector<uint8_t>* header, const std::vector<std::vector<uint8_t>>& items);

 private:
  qvwrapper::SchemaPage& Current();

  static std::atomic<int32_t> s_key;
  std::map<int32_t, std::unique_ptr<qvwrapper::SchemaPage>> m_pages;
};

}  // namespace wraptest
