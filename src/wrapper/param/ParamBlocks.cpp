/*
 * Runs parameter queries and saves through the network SDK and turns its result codes into a
 * ParamOutcome. A query passes the SDK a context with the record sizes and the output, and the
 * callbacks copy what arrives into it. A save first checks the size at the head of each record,
 * then joins the elements into one buffer and sends the item as the header. The outcome can then
 * be mapped to the save results of the pages.
 */
#include "wrapper/param/ParamBlocks.h"

#include <cstring>

#include "wrapper/param/CParamBase.h"

namespace qvwrapper {

namespace {

constexpr int kSdkDone = 1;
constexpr int kSdkNoRight = 2;

ParamOutcome OutcomeOf(int sdkResult) {
  if (sdkResult == kSdkDone) return ParamOutcome::Done;
  return sdkResult == kSdkNoRight ? ParamOutcome::NoRight : ParamOutcome::Failed;
}

// Copied with memcpy, as the bytes need not be aligned for a u32. A record under four bytes gives
// 0.
uint32_t SizeField(const std::vector<uint8_t>& record) {
  uint32_t size = 0;
  if (record.size() >= sizeof size) std::memcpy(&size, record.data(), sizeof size);
  return size;
}

struct QueryContext {
  uint32_t itemSize;
  uint32_t elementSize;
  ParamBlocks* out;
};

// The pointer carries no length: exactly itemSize bytes are read from it, and a further call
// replaces the item.
void OnItem(const void* block, void* user) {
  auto* ctx = static_cast<QueryContext*>(user);
  const auto* bytes = static_cast<const uint8_t*>(block);
  ctx->out->item.assign(bytes, bytes + ctx->itemSize);
}

void OnElement(const void* block, void* user) {
  auto* ctx = static_cast<QueryContext*>(user);
  const auto* bytes = static_cast<const uint8_t*>(block);
  ctx->out->elements.emplace_back(bytes, bytes + ctx->elementSize);
}

}  // namespace

ParamOutcome QueryParamBlocks(QVNetConnHandle connection, uint32_t type, ParamValues values, uint32_t itemSize,
                              uint32_t elementSize, ParamBlocks& out) {
  out = ParamBlocks();
  if (connection == nullptr || itemSize < sizeof(uint32_t)) return ParamOutcome::Failed;
  // On the stack, so the callbacks can use it only until this function returns.
  QueryContext ctx{itemSize, elementSize, &out};
  QVNetQueryParamReq req{};
  req.paramType = type;
  req.itemSize = itemSize;
  req.itemCallback = &OnItem;
  req.listElementSize = elementSize;
  req.listCallback = elementSize != 0 ? &OnElement : nullptr;
  req.user = &ctx;
  constexpr uint16_t kDefaultsMsgType = 217;
  const int result = values == ParamValues::Current ? QVNetQueryParam(connection, &req)
                                                    : QVNetQueryDefaultParam(connection, &req, kDefaultsMsgType);
  const ParamOutcome outcome = OutcomeOf(result);
  // Records that came in before a failure are dropped, so out is filled only with Done.
  if (outcome != ParamOutcome::Done) out = ParamBlocks();
  return outcome;
}

ParamOutcome SaveParamBlocks(QVNetConnHandle connection, uint32_t type, const ParamBlocks& blocks) {
  if (connection == nullptr || blocks.item.size() < sizeof(uint32_t) || SizeField(blocks.item) != blocks.item.size())
    return ParamOutcome::Failed;
  std::vector<uint8_t> items;
  for (const std::vector<uint8_t>& e : blocks.elements) {
    // The elements go out as one run with only a count, so they must be equally long: three of 12
    // bytes make 36 bytes and itemCount 3.
    if (e.size() < sizeof(uint32_t) || SizeField(e) != e.size() || e.size() != blocks.elements.front().size())
      return ParamOutcome::Failed;
    items.insert(items.end(), e.begin(), e.end());
  }
  QVNetSetParamReq req{};
  req.paramType = type;
  req.header = blocks.item.data();
  req.items = items.empty() ? nullptr : items.data();
  req.itemCount = static_cast<int32_t>(blocks.elements.size());
  return OutcomeOf(QVNetSetParam(connection, &req));
}

int SaveResultOf(ParamOutcome outcome) {
  switch (outcome) {
    case ParamOutcome::Done:
      return CParamBase::kSaveDone;
    case ParamOutcome::NoRight:
      return CParamBase::kSaveNoRight;
    case ParamOutcome::Failed:
      break;
  }
  return CParamBase::kSaveFailed;
}

}  // namespace qvwrapper
