// The record pages' JSON forms of per-entry arrays: the configuration pages
// take some arrays as objects {"item": value}, and strided entries (one per
// row of the schema) as one flat list.
#pragma once

#include <json/json.h>

namespace qvwrapper {

// [a, b, ...] or [[a], [b], ...] as [{"item": a}, {"item": b}, ...], at
// most `limit` entries.
Json::Value WrapItems(const Json::Value& entries, Json::ArrayIndex limit);
// [{"item": a}, ...] back as [a, ...]; an entry without "item" (or null)
// becomes null, which keeps the stored entry. False when an entry is
// neither an object nor null.
bool UnwrapItems(const Json::Value& wrapped, Json::Value& entries);
// [[a], [b], ...] as [a, b, ...].
Json::Value FlattenRows(const Json::Value& rows);

}  // namespace qvwrapper
