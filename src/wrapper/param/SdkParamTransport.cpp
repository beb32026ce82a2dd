/*
 * Carries parameter queries, saves and searches over one SDK connection as raw byte blocks. Query
 * empties the reply, then either hands the SDK buffers to fill or registers callbacks that copy
 * the blocks into the reply. SaveWaiting joins the records into one buffer, and Save takes the
 * same path with a wait of zero. On a null connection a call returns 0 without reaching the SDK;
 * otherwise the SDK's own result is passed back.
 */
#include "wrapper/param/SdkParamTransport.h"

#include <algorithm>
#include <cstdint>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr uint16_t kTransportDefaultsType = 217;

// Points at Query's arguments and lives on its stack, so it is valid only until Query returns. The
// request is carried along because the callbacks are given no length and take the block sizes from
// it.
struct TransportCollector {
  const ParamQueryRequest* request;
  ParamQueryReply* reply;
};

void OnTransportLead(const void* block, void* user) {
  auto* c = static_cast<TransportCollector*>(user);
  const auto* bytes = static_cast<const uint8_t*>(block);
  c->reply->lead.assign(bytes, bytes + c->request->leadSize);
  c->reply->leadArrived = true;
}

void OnTransportItem(const void* block, void* user) {
  auto* c = static_cast<TransportCollector*>(user);
  const auto* bytes = static_cast<const uint8_t*>(block);
  c->reply->items.emplace_back(bytes, bytes + c->request->itemSize);
}

struct SearchCollector {
  uint32_t itemSize;
  std::vector<std::vector<uint8_t>>* items;
};

void OnSearchItem(const void* block, void* user) {
  auto* c = static_cast<SearchCollector*>(user);
  const auto* bytes = static_cast<const uint8_t*>(block);
  c->items->emplace_back(bytes, bytes + c->itemSize);
}

int QueryTransportInPlace(QVNetConnHandle connection, const ParamQueryRequest& request, ParamQueryReply& reply) {
  // One buffer holds all records end to end: 6 records of 100 bytes make 600 bytes, and record 2
  // starts at byte 200.
  std::vector<uint8_t> items(size_t(request.itemSize) * request.capacity, 0);
  for (uint32_t i = 0; i < request.capacity; ++i) WirePutU32(items.data() + size_t(i) * request.itemSize, request.itemSize);
  reply.lead.assign(request.leadSize, 0);
  if (request.leadSize >= 4) WirePutU32(reply.lead.data(), request.leadSize);
  QVNetQueryParamExReq req{};
  req.paramType = request.message;
  req.payload = request.header != nullptr ? request.header->data() : nullptr;
  req.item = request.leadSize != 0 ? reply.lead.data() : nullptr;
  req.itemSize = request.leadSize;
  req.list = request.capacity != 0 ? items.data() : nullptr;
  req.listElementSize = request.capacity != 0 ? request.itemSize : 0;
  req.listCapacity = request.capacity;
  const int result = request.defaults ? QVNetQueryDefaultParamEx(connection, &req, kTransportDefaultsType)
                                      : QVNetQueryParamEx(connection, &req);
  reply.leadArrived = result != 0 && request.leadSize != 0;
  // All capacity records are handed back whatever the result, so after a failed call the item
  // count says nothing; the result has to be checked.
  for (uint32_t i = 0; i < request.capacity; ++i) {
    const auto from = items.begin() + ptrdiff_t(size_t(i) * request.itemSize);
    reply.items.emplace_back(from, from + request.itemSize);
  }
  return result;
}

}  // namespace

int SdkParamTransport::Query(const ParamQueryRequest& request, ParamQueryReply& reply) {
  reply = ParamQueryReply();
  if (m_connection == nullptr) return 0;
  // A single record asked with a request header (the channel mask, or the
  // record itself) comes through the single-record callback, as such
  // devices are asked; without one it is read in place.
  const bool inPlace =
      request.capacity != 0 || (request.leadSize != 0 && request.itemSize == 0 && request.header == nullptr);
  if (inPlace) return QueryTransportInPlace(m_connection, request, reply);
  TransportCollector collector{&request, &reply};
  QVNetQueryParamReq req{};
  req.paramType = request.message;
  req.payload = request.header != nullptr ? request.header->data() : nullptr;
  req.itemSize = request.leadSize;
  req.itemCallback = request.leadSize != 0 ? &OnTransportLead : nullptr;
  req.listElementSize = request.itemSize;
  req.listCallback = request.itemSize != 0 ? &OnTransportItem : nullptr;
  req.user = &collector;
  const int result = request.defaults ? QVNetQueryDefaultParam(m_connection, &req, kTransportDefaultsType)
                                      : QVNetQueryParam(m_connection, &req);
  // If the lead callback did not run, the lead still gets its full size in zeros, and leadArrived
  // staying false tells this from a block that really arrived as zeros.
  if (request.leadSize != 0 && !reply.leadArrived) reply.lead.assign(request.leadSize, 0);
  return result;
}

int SdkParamTransport::Save(uint32_t message, const std::vector<uint8_t>* header,
                            const std::vector<std::vector<uint8_t>>& items) {
  return SaveWaiting(message, header, items, 0);
}

int SdkParamTransport::SaveWaiting(uint32_t message, const std::vector<uint8_t>* header,
                                   const std::vector<std::vector<uint8_t>>& items, uint32_t waitMs) {
  if (m_connection == nullptr) return 0;
  std::vector<uint8_t> packed;
  // The records are joined without separators and only their number is passed along: two records
  // of 100 bytes become 200 bytes with itemCount 2.
  for (const std::vector<uint8_t>& item : items) packed.insert(packed.end(), item.begin(), item.end());
  QVNetSetParamReq req{};
  req.paramType = message;
  req.header = header != nullptr && !header->empty() ? header->data() : nullptr;
  req.items = packed.empty() ? nullptr : packed.data();
  req.itemCount = static_cast<int32_t>(items.size());
  // timeoutMs is signed, so a wait of 3000000000 is cut to 2147483647 here instead of turning
  // negative in the cast.
  req.timeoutMs = static_cast<int32_t>(std::min<uint32_t>(waitMs, uint32_t(INT32_MAX)));
  return QVNetSetParam(m_connection, &req);
}

int SdkParamTransport::Search(uint32_t message, uint32_t itemSize, std::vector<std::vector<uint8_t>>& items) {
  // Emptied before the connection check, so that even a search that returns 0 leaves no records of
  // an earlier one.
  items.clear();
  if (m_connection == nullptr) return 0;
  SearchCollector collector{itemSize, &items};
  // Every record of the reply comes through the list callback; the item
  // callback would be handed the first one a second time.
  QVNetTemporaryParamReq req{};
  req.msgType = message;
  req.msgSubType = 0;
  req.listElementSize = itemSize;
  req.listCallback = &OnSearchItem;
  req.user = &collector;
  return QVNetQueryTemporaryParam(m_connection, &req);
}

}  // namespace qvwrapper
