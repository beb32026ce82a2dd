/*
 * Turns the engine's asynchronous script calls into blocking ones for tests. The polling and the
 * JSON reading both go through the one call that waits for the script's callback.
 */
#include "web/WebScript.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>

#include "support/qt/QtTestWait.h"
#include "web/host/qvWebView.h"

namespace webtest {

QVariant runJs(qvWebView* view, const QString& script) {
  QVariant result;
  bool done = false;
  view->page()->runJavaScript(script, [&](const QVariant& value) {
    result = value;
    done = true;
  });
  qvtest::waitUntil([&] { return done; }, kScriptWaitMs);
  return result;
}

bool waitJs(qvWebView* view, const QString& condition) {
  return qvtest::waitUntil([&] { return runJs(view, condition).toBool(); }, kScriptWaitMs);
}

QJsonValue jsJson(qvWebView* view, const QString& expression) {
  const QString text = runJs(view, QStringLiteral("JSON.stringify(%1)").arg(expression)).toString();
  // QJsonDocument takes only an object or array at the top level, so a bare value is wrapped
  // first: 3 becomes {"v":3}. An expression that is undefined gives no text, the parse fails and
  // the result is an Undefined value.
  return QJsonDocument::fromJson(QStringLiteral("{\"v\":%1}").arg(text).toUtf8()).object().value("v");
}

}  // namespace webtest
