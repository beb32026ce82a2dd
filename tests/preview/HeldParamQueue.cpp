/*
 * Queries and sets land in one list in the order they were posted, and nothing is sent until a
 * test picks an entry to answer.
 */
#include "preview/HeldParamQueue.h"

#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace previewtest {

void HeldParamQueue::postSetMsgToDev(VendorType, void*, int page, const QString& request, const QString& data,
                                     QObject* receiver) {
  held.push_back({true, page, request, data, receiver});
}

void HeldParamQueue::postQueryMsgToDev(VendorType, void*, int page, const QString& request, QObject* receiver) {
  held.push_back({false, page, request, QString(), receiver});
}

void HeldParamQueue::answer(size_t i, int result, const char* reply) {
  // An index past the end throws. The entry stays in the list after its answer, so later indices
  // don't shift.
  const Held& h = held.at(i);
  if (!h.receiver) return;
  const int type = h.set ? EVT_PARAM_SET_RESULT : EVT_PARAM_QUERY_RESULT;
  qvPostEvent(h.receiver.data(), new QDevDataEvent(type, h.page, result, reply, nullptr));
}

// Returns copies without the sets, so a position in this result is not always an index for
// answer().
std::vector<HeldParamQueue::Held> HeldParamQueue::queries() const {
  std::vector<Held> out;
  for (const Held& h : held)
    if (!h.set) out.push_back(h);
  return out;
}

}  // namespace previewtest
