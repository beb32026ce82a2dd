#include "web/QVWebRequestGuard.h"

#include <QUrl>

#include "web/WebLog.h"

QVWebRequestGuard::QVWebRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

bool QVWebRequestGuard::allowed(const QUrl& url) { return url.scheme() == QLatin1String("qrc"); }

void QVWebRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (allowed(info.requestUrl())) return;
  ++m_refused;
  qCWarning(lcWeb) << "web request refused:" << info.requestUrl().scheme() << info.requestUrl().host();
  info.block(true);
}
