/*
 * Holds a playback session so that its handle is stopped only once. start returns a filled holder
 * or an empty one, a move hands over the handle and the token and leaves the source empty, and
 * stop clears both before it calls the device interface.
 */
#include "localplayback/player/QVLocalPlaySession.h"

#include <atomic>
#include <utility>

namespace {

// Incremented before use, so the first token is 1 and 0 can stand for no session.
std::atomic<quintptr> s_lastToken{0};

}  // namespace

quintptr QVLocalPlaySession::issueToken() { return ++s_lastToken; }

QVLocalPlaySession QVLocalPlaySession::start(QVLocalPlayApi* api, QVLocalPlayApi::Start request, quintptr token) {
  QVLocalPlaySession session;
  if (!api || token == 0) return session;
  request.user = reinterpret_cast<void*>(token);
  void* handle = api->start(request);
  if (!handle) return session;
  session.m_api = api;
  session.m_handle = handle;
  session.m_vendor = request.vendor;
  session.m_token = token;
  return session;
}

QVLocalPlaySession::~QVLocalPlaySession() { stop(); }

QVLocalPlaySession::QVLocalPlaySession(QVLocalPlaySession&& other) noexcept
    : m_api(other.m_api),
      m_handle(std::exchange(other.m_handle, nullptr)),
      m_vendor(other.m_vendor),
      m_token(std::exchange(other.m_token, 0)) {}

QVLocalPlaySession& QVLocalPlaySession::operator=(QVLocalPlaySession&& other) noexcept {
  if (this != &other) {
    stop();
    m_api = other.m_api;
    m_handle = std::exchange(other.m_handle, nullptr);
    m_vendor = other.m_vendor;
    m_token = std::exchange(other.m_token, 0);
  }
  return *this;
}

void QVLocalPlaySession::stop() {
  // The handle is cleared before the call, so a second stop that comes in during it finds nothing
  // to stop.
  void* handle = std::exchange(m_handle, nullptr);
  m_token = 0;
  if (handle && m_api) m_api->stop(m_vendor, handle);
}
