/*
 * Routes each query and save to the device registered for its message, and answers 0 for a message
 * that has none. Searches bypass those devices and are answered from `found`.
 */
#include "wrapper/ParamTestDevices.h"

namespace wraptest {

ParamTestDevice& ParamTestDevices::Add(uint32_t message, uint32_t lead, uint32_t item, uint32_t channels,
                                        uint32_t seed) {
  qvwrapper::ParamPageSchema shape{};
  shape.message = message;
  // The list form makes `channels` decide the number of items; the array form would take the
  // capacity, which is 0 here.
  shape.shape = item != 0 ? qvwrapper::ParamShape::List : qvwrapper::ParamShape::Single;
  shape.leadSize = lead;
  shape.itemSize = item;
  // Adding a message again destroys its earlier device, so references to that one end here.
  m_devices[message] = std::make_unique<ParamTestDevice>(shape, channels, seed);
  return *m_devices[message];
}

int ParamTestDevices::Query(const qvwrapper::ParamQueryRequest& request, qvwrapper::ParamQueryReply& reply) {
  const auto it = m_devices.find(request.message);
  if (it == m_devices.end()) return 0;
  return it->second->Query(request, reply);
}

int ParamTestDevices::Save(uint32_t message, const std::vector<uint8_t>* header,
                           const std::vector<std::vector<uint8_t>>& items) {
  // Noted before the lookup, so saves to unknown messages are listed too.
  savedMessages.push_back(message);
  const auto it = m_devices.find(message);
  if (it == m_devices.end()) return 0;
  return it->second->Save(message, header, items);
}

int ParamTestDevices::Search(uint32_t /*message*/, uint32_t itemSize, std::vector<std::vector<uint8_t>>& items) {
  ++searches;
  items.clear();
  if (searchResult != 1) return searchResult;
  // Copied by value, so resizing leaves `found` intact for the next search.
  for (std::vector<uint8_t> record : found) {
    record.resize(itemSize, 0);
    items.push_back(std::move(record));
  }
  return searchResult;
}

}  // namespace wraptest
