// What the page host needs of its web view: the widget it lays out, the
// bridge the pages talk through, the dispatch of their numbered requests
// and the loading of the entry page. The engine's view (qvWebView) is one;
// the host's tests put a view without an engine in its place.
#pragma once

#include <QString>
#include <functional>

class QVWebRequestDispatch;
class QWidget;
class qvWebConext;

class QVWebViewApi {
 public:
  virtual ~QVWebViewApi() = default;
  virtual QWidget* widget() = 0;
  virtual qvWebConext* bridge() = 0;
  virtual QVWebRequestDispatch* dispatch() = 0;
  // Loads the URL text and marks the dispatch's load as started.
  virtual void startLoadPage(const QString& url) = 0;
};

// Makes the view as a child widget of parent (which owns it).
using QVWebViewMaker = std::function<QVWebViewApi*(QWidget* parent)>;
