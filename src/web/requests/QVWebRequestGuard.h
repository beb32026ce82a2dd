// Every request the web engine makes for the device web pages passes here:
// only our own documents (qrc:) are fetched, and the pictures of the local
// picture servers: http://127.0.0.1 on a port a page host admitted, path
// "/action". Anything else (file:, other http:, data: and the rest) is
// refused and logged.
#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <atomic>

class QVWebRequestGuard : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit QVWebRequestGuard(QObject* parent = nullptr);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
  // Our own documents: what the pages may also navigate to.
  static bool allowed(const QUrl& url);
  // A picture of the picture server listening on that loopback port.
  static bool pictureAllowed(const QUrl& url, int port);
  // The picture server of a page host listens on port (from then until
  // withdrawn); called on the main thread, read on the engine's IO thread.
  // For the process, as the pages of every profile reach their own server.
  static void admitPicturePort(int port);
  static void withdrawPicturePort(int port);
  static bool fetchAllowed(const QUrl& url);
  // Requests refused so far (read by tests; the engine calls from its IO thread).
  int refused() const { return m_refused.load(); }

 private:
  std::atomic<int> m_refused{0};
};
