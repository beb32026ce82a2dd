// A web view without an engine for the page host's tests: a plain widget
// with the real bridge and request dispatch, which records the URLs it was
// asked to load. What the host sends reaches the bridge's signals.
#pragma once

#include <QStringList>
#include <QWidget>

#include "web/host/QVWebViewApi.h"

class RecordingWebView : public QWidget, public QVWebViewApi {
  Q_OBJECT

 public:
  explicit RecordingWebView(QWidget* parent = nullptr);

  QWidget* widget() override { return this; }
  qvWebConext* bridge() override { return m_bridge; }
  QVWebRequestDispatch* dispatch() override { return m_dispatch; }
  void startLoadPage(const QString& url) override;

  QStringList loaded;

  // A maker for qvWebPage that keeps the view it made in *made.
  static QVWebViewMaker maker(RecordingWebView** made);

 private:
  qvWebConext* m_bridge = nullptr;
  QVWebRequestDispatch* m_dispatch = nullptr;
};
