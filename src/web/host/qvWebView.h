// The web view of the device configuration pages on QtWebEngine: the
// shared off-the-record profile (QVWebProfile: nothing stored on disk,
// every request through the guard), the locked engine page, and the bridge
// published to the pages through a QWebChannel as "qvWebConext". The
// pages' numbered requests go from the bridge to the dispatch.
#pragma once

#include <QWebEngineView>

#include "web/host/QVWebViewApi.h"

class QVWebEnginePage;
class QVWebRequestDispatch;
class QWebChannel;

class qvWebView : public QWebEngineView, public QVWebViewApi {
  Q_OBJECT

 public:
  explicit qvWebView(QWidget* parent = nullptr);
  ~qvWebView() override;

  QWidget* widget() override { return this; }
  qvWebConext* bridge() override { return m_bridge; }
  QVWebRequestDispatch* dispatch() override { return m_dispatch; }
  void startLoadPage(const QString& url) override;

  QVWebEnginePage* enginePage() const { return m_page; }

 private:
  qvWebConext* m_bridge = nullptr;
  QVWebRequestDispatch* m_dispatch = nullptr;
  QVWebEnginePage* m_page = nullptr;
  QWebChannel* m_channel = nullptr;
};
