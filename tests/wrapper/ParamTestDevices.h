// A device of several parameter messages for the pages that join more than
// one (a second record, a search, a command message): one ParamTestDevice
// per message, reached by the message each query or save names, the order
// in which messages were saved, and the records the device's search finds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "wrapper/ParamTestDevice.h"

namespace wraptest {

class ParamTestDevices : public qvwrapper::ParamTransport {
 public:
  // The message's device: blocks as ParamTestDevice makes them from its
  // size (a single block `lead` bytes, or `channels` items of `item` bytes).
  ParamTestDevice& Add(uint32_t message, uint32_t lead, uint32_t item, uint32_t channels, uint32_t seed);
  ParamTestDevice& Of(uint32_t message) { return *m_devices.at(message); }

  int Query(const qvwrapper::ParamQueryRequest& request, qvwrapper::ParamQueryReply& reply) override;
  int Save(uint32_t message, const std::vector<uint8_t>* header,
           const std::vector<std::vector<uint8_t>>& items) override;
  int Search(uint32_t message, uint32_t itemSize, std::vector<std::vector<uint8_t>>& items) override;

  std::vector<uint32_t> savedMessages;  // in the order they came
  std::vector<std::vector<uint8_t>> found;
  int searchResult = 1;
  uint32_t searches = 0;

 private:
  std::map<uint32_t, std::unique_ptr<ParamTestDevice>> m_devices;
};

}  // namespace wraptest
