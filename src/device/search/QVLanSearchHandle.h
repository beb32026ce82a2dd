// A LAN search as the search tab holds it: the service that made it, the
// request text it reads in place until it is stopped, and the search's
// handle. Destroying the holder (or stop()) stops the search through its
// service, once. Move-only; main thread.
#pragma once

#include <QByteArray>
#include <memory>

#include "device/search/QVLanSearchApi.h"

class QObject;

class QVLanSearchHandle {
 public:
  QVLanSearchHandle() = default;
  ~QVLanSearchHandle();
  QVLanSearchHandle(QVLanSearchHandle&& other) noexcept;
  QVLanSearchHandle& operator=(QVLanSearchHandle&& other) noexcept;
  QVLanSearchHandle(const QVLanSearchHandle&) = delete;
  QVLanSearchHandle& operator=(const QVLanSearchHandle&) = delete;

  // Starts a search whose results reach the receiver with the context;
  // empty when the service refused it.
  static QVLanSearchHandle start(std::shared_ptr<QVLanSearchApi> api, const QByteArray& request, QObject* receiver,
                                 void* context);

  explicit operator bool() const { return m_search != nullptr; }
  // Stops the search now; nothing when there is none.
  void stop();
  // Hands a found device's network change to the search's back end: 0
  // handed over, -1 without a search (or when the search is gone).
  int modifyFound(const QByteArray& request) const;

 private:
  std::shared_ptr<QVLanSearchApi> m_api;
  QByteArray m_request;
  void* m_search = nullptr;
};
