// Every request the web engine makes for the device web pages passes here:
// only our own documents (qrc:) are fetched; anything else (file:, http:,
// data: and the rest) is refused and logged.
#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <atomic>

class QVWebRequestGuard : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit QVWebRequestGuard(QObject* parent = nullptr);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
  static bool allowed(const QUrl& url);
  // Requests refused so far (read by tests; the engine calls from its IO thread).
  int refused() const { return m_refused.load(); }

 private:
  std::atomic<int> m_refused{0};
};
