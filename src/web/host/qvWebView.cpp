#include "web/host/qvWebView.h"

#include <QUrl>
#include <QWebChannel>
#include <QWebEngineSettings>

#include "web/host/QVWebEnginePage.h"
#include "web/host/QVWebHeapTrim.h"
#include "web/host/QVWebProfile.h"
#include "web/requests/QVWebRequestDispatch.h"
#include "web/requests/QVWebRequestGuard.h"
#include "web/host/qvWebConext.h"

// The pages live in this static library's resources: naming the
// initialiser links them in. Outside any namespace, as Q_INIT_RESOURCE
// requires.
static void registerWebPages() { Q_INIT_RESOURCE(qv_web); }

qvWebView::qvWebView(QWidget* parent) : QWebEngineView(parent) {
  static const bool registered = (registerWebPages(), true);
  Q_UNUSED(registered);
  m_bridge = new qvWebConext(this);
  m_dispatch = new QVWebRequestDispatch(this);
  connect(m_bridge, &qvWebConext::recvMsgJson, m_dispatch, &QVWebRequestDispatch::getMsgFromWeb);

  m_page = new QVWebEnginePage(QVWebProfile::profile(), this);
  QWebEngineSettings* settings = m_page->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);

  m_channel = new QWebChannel(this);
  m_channel->registerObject(QString::fromLatin1(qvWebConext::kObjectName), m_bridge);
  m_page->setWebChannel(m_channel);
  setPage(m_page);
}

qvWebView::~qvWebView() {
  // The page goes with the view, before the channel and the bridge it uses.
  setPage(nullptr);
  delete m_page;
  m_page = nullptr;
  QVWebHeapTrim::afterViewClosed();
}

void qvWebView::startLoadPage(const QString& url) {
  m_dispatch->setLoadStarted();
  setUrl(QUrl(url));
}
