/*
 * Ties a running search to the service and request text it depends on. start fills all three
 * members, a move hands them over, and stop releases them.
 */
#include "device/search/QVLanSearchHandle.h"

#include <utility>

QVLanSearchHandle::~QVLanSearchHandle() { stop(); }

QVLanSearchHandle::QVLanSearchHandle(QVLanSearchHandle&& other) noexcept
    : m_api(std::move(other.m_api)),
      m_request(std::move(other.m_request)),
      m_search(std::exchange(other.m_search, nullptr)) {}

QVLanSearchHandle& QVLanSearchHandle::operator=(QVLanSearchHandle&& other) noexcept {
  if (this != &other) {
    // The search held so far must end before its handle is overwritten.
    stop();
    m_api = std::move(other.m_api);
    m_request = std::move(other.m_request);
    m_search = std::exchange(other.m_search, nullptr);
  }
  return *this;
}

QVLanSearchHandle QVLanSearchHandle::start(std::shared_ptr<QVLanSearchApi> api, const QByteArray& request,
                                           QObject* receiver, void* context) {
  QVLanSearchHandle handle;
  if (!api) return handle;
  handle.m_api = std::move(api);
  // The search reads this copy, which nobody changes, until it is stopped.
  handle.m_request = request;
  handle.m_search = handle.m_api->startSearch(handle.m_request, receiver, context);
  return handle;
}

void QVLanSearchHandle::stop() {
  // Stops before the request is cleared, because the search reads that text until then.
  if (m_search != nullptr && m_api) m_api->stopSearch(&m_search);
  m_search = nullptr;
  m_api.reset();
  m_request.clear();
}

int QVLanSearchHandle::modifyFound(const QByteArray& request) const {
  return m_search != nullptr && m_api ? m_api->modifyFound(m_search, request) : -1;
}
