// The engine page of the device web pages: it navigates only to our own
// documents (qrc:), opens no new window and grants no feature permission.
#pragma once

#include <QWebEnginePage>

class QVWebEnginePage : public QWebEnginePage {
  Q_OBJECT

 public:
  QVWebEnginePage(QWebEngineProfile* profile, QObject* parent);
  int refusedNavigations() const { return m_refused; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;

 private:
  int m_refused = 0;
};
