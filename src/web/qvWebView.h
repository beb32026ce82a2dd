// The web view of the device configuration pages on QtWebEngine: its own
// off-the-record profile (nothing stored on disk) whose every request
// passes the guard (qrc: only), the locked engine page, and the bridge
// published to the pages through a QWebChannel as "qvWebConext". The
// pages' numbered requests go from the bridge to the dispatch.
#pragma once

#include <QWebEngineView>

#include "web/QVWebViewApi.h"

class QVWebEnginePage;
class QVWebRequestDispatch;
class QVWebRequestGuard;
class QWebChannel;
class QWebEngineProfile;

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
  QVWebRequestGuard* guard() const { return m_guard; }
  QWebEngineProfile* profile() const { return m_profile; }

 private:
  qvWebConext* m_bridge = nullptr;
  QVWebRequestDispatch* m_dispatch = nullptr;
  QVWebRequestGuard* m_guard = nullptr;
  QWebEngineProfile* m_profile = nullptr;
  QVWebEnginePage* m_page = nullptr;
  QWebChannel* m_channel = nullptr;
};
