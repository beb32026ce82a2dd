// The engine's pages on the network SDK's parameter calls of one
// connection: QVNetQueryParam (or its defaults form, message 217) for lists,
// leading blocks and one-block messages asked with a request header,
// QVNetQueryParamEx for the array form and the other one-block messages,
// QVNetSetParam for saves, QVNetQueryTemporaryParam for the
// searches the device runs on request.
#pragma once

#include "sdk/net/QVNet.h"
#include "wrapper/param/ParamTransport.h"

namespace qvwrapper {

class SdkParamTransport : public ParamTransport {
 public:
  explicit SdkParamTransport(QVNetConnHandle connection) : m_connection(connection) {}
  int Query(const ParamQueryRequest& request, ParamQueryReply& reply) override;
  int Save(uint32_t message, const std::vector<uint8_t>* header,
           const std::vector<std::vector<uint8_t>>& items) override;
  int SaveWaiting(uint32_t message, const std::vector<uint8_t>* header, const std::vector<std::vector<uint8_t>>& items,
                  uint32_t waitMs) override;
  int Search(uint32_t message, uint32_t itemSize, std::vector<std::vector<uint8_t>>& items) override;

 private:
  QVNetConnHandle m_connection;
};

}  // namespace qvwrapper
