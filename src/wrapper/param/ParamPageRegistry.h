// The registry of parameter pages: which page class answers each key of
// qv_query_param / qv_set_param. It holds rows, not pages: every device
// makes its own page objects from the rows (ParamPageSet.h), so a page
// never serves two devices. Built once, under its lock, from the table of
// params/ParamPageTable.cpp, which gathers the rows of every page family;
// adding a page is one row in its family's table and one class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "wrapper/param/CParamBase.h"
#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

using ParamPageFactory = CParamBase* (*)();

template <class Page>
CParamBase* NewParamPage() {
  Page* page = new Page();
  // An engine page's class tells which of the engine's hooks it keeps.
  if constexpr (std::is_base_of_v<SchemaPage, Page>) SchemaPage::NoteHooks(*page);
  return page;
}

struct ParamPageRow {
  int32_t key;
  const char* className;
  ParamPageFactory create;
};

// Every page of the system, by key (params/ParamPageTable.cpp).
const std::vector<ParamPageRow>& ParamPageTable();

class ParamPageRegistry {
 public:
  static ParamPageRegistry& Instance();

  // Fills the registry from the table on its first call; later calls do
  // nothing.
  void Build();
  std::optional<ParamPageRow> Find(int64_t key) const;
  // Adds a row unless its key is taken (false then). The builder's step,
  // and the way tests add pages of their own.
  bool Add(const ParamPageRow& row);
  size_t Size() const;

 private:
  ParamPageRegistry() = default;

  mutable std::mutex mutex_;
  bool built_ = false;
  std::map<int32_t, ParamPageRow> rows_;
};

}  // namespace qvwrapper
