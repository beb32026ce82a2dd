/*
 * Decides for each engine request whether it may go out, and blocks and counts the others. Page
 * hosts add and remove their ports in one process-wide set, which fetchAllowed() consults under a
 * mutex.
 */
#include "web/requests/QVWebRequestGuard.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QUrl>

#include "web/WebLog.h"

namespace {
QMutex g_portMutex;
QSet<int>& picturePorts() {
  static QSet<int> ports;
  return ports;
}
}  // namespace

QVWebRequestGuard::QVWebRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

bool QVWebRequestGuard::allowed(const QUrl& url) { return url.scheme() == QLatin1String("qrc"); }

bool QVWebRequestGuard::pictureAllowed(const QUrl& url, int port) {
  return port > 0 && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") &&
         url.port() == port && url.userInfo().isEmpty() && url.path() == QLatin1String("/action");
}

void QVWebRequestGuard::admitPicturePort(int port) {
  // Keeps -1 out of the set, which is what url.port() returns for an address without a port.
  if (port <= 0) return;
  QMutexLocker lock(&g_portMutex);
  picturePorts().insert(port);
}

void QVWebRequestGuard::withdrawPicturePort(int port) {
  QMutexLocker lock(&g_portMutex);
  picturePorts().remove(port);
}

bool QVWebRequestGuard::fetchAllowed(const QUrl& url) {
  if (allowed(url)) return true;
  QMutexLocker lock(&g_portMutex);
  // pictureAllowed() is given the URL's own port, so its port comparison holds by itself here;
  // membership in the set is what ties the request to an admitted server.
  return picturePorts().contains(url.port()) && pictureAllowed(url, url.port());
}

void QVWebRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (fetchAllowed(info.requestUrl())) return;
  ++m_refused;
  qCWarning(lcWeb) << "web request refused:" << info.requestUrl().scheme() << info.requestUrl().host();
  info.block(true);
}
