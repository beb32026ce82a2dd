// One local playback session as a player holds it: the device interface it
// was started on, the file's vendor, the session handle and the session's
// token, which the session's events and draw callbacks carry as their user
// value. Every start has a token of its own, never used before in this
// process, so a status event that a closed session posted just before its
// stop is told from one of the next session. Destroying the holder (or
// stop()) stops the session, once. Move-only; main thread.
#pragma once

#include <QtGlobal>

#include "localplayback/player/QVLocalPlayApi.h"

class QVLocalPlaySession {
 public:
  QVLocalPlaySession() = default;
  ~QVLocalPlaySession();
  QVLocalPlaySession(QVLocalPlaySession&& other) noexcept;
  QVLocalPlaySession& operator=(QVLocalPlaySession&& other) noexcept;
  QVLocalPlaySession(const QVLocalPlaySession&) = delete;
  QVLocalPlaySession& operator=(const QVLocalPlaySession&) = delete;

  // A token for the next start (non-zero, never handed out before).
  static quintptr issueToken();
  // Starts a session whose events and draw callbacks carry the token (the
  // start's user value is set to it); an empty holder when the start fails
  // or there is no device interface.
  static QVLocalPlaySession start(QVLocalPlayApi* api, QVLocalPlayApi::Start request, quintptr token);

  explicit operator bool() const { return m_handle != nullptr; }
  void* handle() const { return m_handle; }
  int vendor() const { return m_vendor; }
  quintptr token() const { return m_token; }
  QVLocalPlayApi* api() const { return m_api; }
  // Whether an event's context names this session.
  bool owns(const void* context) const { return m_handle && context == reinterpret_cast<const void*>(m_token); }

  // Stops the session now; nothing when there is none.
  void stop();

 private:
  QVLocalPlayApi* m_api = nullptr;
  void* m_handle = nullptr;
  int m_vendor = 0;
  quintptr m_token = 0;
};
