// The items of a record search reply as the network SDK hands them over (an
// array in the device's stride, the first item's size field) and the JSON
// texts the search delivers for them.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <cstring>

#include "sdk/net/QVNet.h"

namespace qvwrapper {

// The device's stride: the size field of the first item.
inline uint32_t RecordItemStride(const uint8_t* items) {
  uint32_t stride = 0;
  std::memcpy(&stride, items, sizeof stride);
  return stride;
}

// Item i in the form Item: copied into a record that starts from zeros, so
// that a stride shorter than the form leaves no byte of another item in it.
template <class Item>
Item RecordItemAt(const uint8_t* items, uint32_t stride, uint32_t i) {
  Item item{};
  std::memcpy(&item, items + size_t(i) * stride, stride < sizeof item ? stride : sizeof item);
  return item;
}

// {"day": d} of a month reply item (the day byte of its DateTime).
Json::Value MonthDayJson(const RecordDayOutlineRsp& item);
// {"index", "size", "time", "type"} of a day reply item.
template <class Item>
Json::Value DayFileJson(int32_t index, const Item& item);

}  // namespace qvwrapper
