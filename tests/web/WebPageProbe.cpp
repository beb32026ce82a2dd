/*
 * Drives a page host from both of its sides and collects what comes out. Worker replies go in as
 * events sent to the page, script messages go in through the view's bridge, and the bridge's
 * outgoing texts are appended to one list that the accessors parse on demand.
 */
#include "web/WebPageProbe.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "events/CustomEvents.h"
#include "web/RecordingWebView.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"

WebPageProbe::WebPageProbe() {
  // The maker fills in view while the page is being built; the connection below already needs it.
  page = std::make_unique<qvWebPage>(nullptr, RecordingWebView::maker(&view));
  QObject::connect(view->bridge(), &qvWebConext::sendToWebData, page.get(),
                   [this](const QString& text) { sent.append(text); });
}

// Defined here because destroying the unique_ptr needs the complete qvWebPage, which the header
// only declares.
WebPageProbe::~WebPageProbe() = default;

QJsonObject WebPageProbe::at(int i) const {
  return QJsonDocument::fromJson(sent.at(i).toUtf8()).object();
}

// Needs at least one message: an empty list would ask for index -1.
QJsonObject WebPageProbe::last() const { return at(sent.size() - 1); }

void WebPageProbe::reply(int type, int id, int result, const char* text) {
  QDevDataEvent event(type, id, result, text, nullptr);
  QCoreApplication::sendEvent(page.get(), &event);
}

void WebPageProbe::paramFromPage(const QString& text) { view->bridge()->recvMsgFromWeb(text); }

void WebPageProbe::requestFromPage(const char* json) { view->bridge()->recvJsonData(QString::fromUtf8(json)); }
