/*
 * Holds a page to the application's own documents: navigation is checked against
 * QVWebRequestGuard::allowed, feature requests are denied and new windows refused. Script console
 * output goes to the debug log.
 */
#include "web/host/QVWebEnginePage.h"

#include <QUrl>

#include "web/requests/QVWebRequestGuard.h"
#include "web/WebLog.h"

QVWebEnginePage::QVWebEnginePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, QWebEnginePage::Feature feature) {
            // Answering with a denial settles the request at once instead of leaving it pending.
            setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
          });
}

bool QVWebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  // Sub-frames are held to the same rule; the picture address that fetchAllowed can admit is no
  // navigation target.
  if (QVWebRequestGuard::allowed(url)) return true;
  ++m_refused;
  qCWarning(lcWeb) << "web navigation refused:" << url.scheme() << (isMainFrame ? "main frame" : "sub-frame");
  return false;
}

QWebEnginePage* QVWebEnginePage::createWindow(WebWindowType) {
  qCWarning(lcWeb) << "web page asked for a new window; refused";
  return nullptr;
}

void QVWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                               const QString& source) {
  qCDebug(lcWeb) << "page script:" << source << line << message;
}
