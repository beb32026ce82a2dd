#include "web/QVWebRequestGuard.h"

#include <QMutexLocker>
#include <QUrl>

#include "web/WebLog.h"

QVWebRequestGuard::QVWebRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

bool QVWebRequestGuard::allowed(const QUrl& url) { return url.scheme() == QLatin1String("qrc"); }

bool QVWebRequestGuard::pictureAllowed(const QUrl& url, int port) {
  return port > 0 && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") &&
         url.port() == port && url.userInfo().isEmpty() && url.path() == QLatin1String("/action");
}

void QVWebRequestGuard::admitPicturePort(int port) {
  if (port <= 0) return;
  QMutexLocker lock(&m_mutex);
  m_picturePorts.insert(port);
}

void QVWebRequestGuard::withdrawPicturePort(int port) {
  QMutexLocker lock(&m_mutex);
  m_picturePorts.remove(port);
}

bool QVWebRequestGuard::fetchAllowed(const QUrl& url) const {
  if (allowed(url)) return true;
  QMutexLocker lock(&m_mutex);
  // QUrl::port() is -1 when the URL names no port, and admitPicturePort never stores such a value,
  // so that URL is refused.
  return m_picturePorts.contains(url.port()) && pictureAllowed(url, url.port());
}

void QVWebRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (fetchAllowed(info.requestUrl())) return;
  ++m_refused;
  qCWarning(lcWeb) << "web request refused:" << info.requestUrl().scheme() << info.requestUrl().host();
  info.block(true);
}
