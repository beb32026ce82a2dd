/*
 * Converts JSON arrays between plain entries, one-element rows and "item" objects. The functions
 * keep no state.
 */
#include "wrapper/params/record/ItemArrays.h"

namespace qvwrapper {

namespace {
constexpr const char* kItem = "item";

// [5] gives 5, while an empty or longer row stays as it is. The result refers into v, so v must
// outlive it.
const Json::Value& Entry(const Json::Value& v) { return v.isArray() && v.size() == 1 ? v[0] : v; }
}  // namespace

Json::Value WrapItems(const Json::Value& entries, Json::ArrayIndex limit) {
  Json::Value wrapped(Json::arrayValue);
  for (Json::ArrayIndex k = 0; k < entries.size() && k < limit; ++k) {
    Json::Value one(Json::objectValue);
    one[kItem] = Entry(entries[k]);
    wrapped.append(one);
  }
  return wrapped;
}

bool UnwrapItems(const Json::Value& wrapped, Json::Value& entries) {
  if (!wrapped.isArray()) return false;
  // Starts from an empty list; after a refusal it may hold the entries before the bad one.
  entries = Json::Value(Json::arrayValue);
  for (const Json::Value& one : wrapped) {
    if (!one.isObject() && !one.isNull()) return false;
    entries.append(one.isObject() ? one[kItem] : Json::Value());
  }
  return true;
}

Json::Value FlattenRows(const Json::Value& rows) {
  Json::Value flat(Json::arrayValue);
  for (const Json::Value& row : rows) flat.append(Entry(row));
  return flat;
}

}  // namespace qvwrapper
