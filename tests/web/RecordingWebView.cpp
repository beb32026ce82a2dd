/*
 * Connects the bridge's incoming messages to the dispatch, both owned by the view as its children.
 * A load only tells the dispatch that it has started and notes the URL; nothing is fetched.
 */
#include "web/RecordingWebView.h"

#include "web/requests/QVWebRequestDispatch.h"
#include "web/host/qvWebConext.h"

RecordingWebView::RecordingWebView(QWidget* parent) : QWidget(parent) {
  m_bridge = new qvWebConext(this);
  m_dispatch = new QVWebRequestDispatch(this);
  connect(m_bridge, &qvWebConext::recvMsgJson, m_dispatch, &QVWebRequestDispatch::getMsgFromWeb);
}

void RecordingWebView::startLoadPage(const QString& url) {
  m_dispatch->setLoadStarted();
  loaded.append(url);
}

QVWebViewMaker RecordingWebView::maker(RecordingWebView** made) {
  return [made](QWidget* parent) -> QVWebViewApi* {
    auto* view = new RecordingWebView(parent);
    if (made) *made = view;
    return view;
  };
}
