// Script of a page on the real engine, run from a test: its result, waiting
// for it (a hang detector, not a timing), and a condition waited for.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

class qvWebView;

namespace webtest {

constexpr int kScriptWaitMs = 60000;

QVariant runJs(qvWebView* view, const QString& script);
// Runs the condition until it is true (false at the deadline).
bool waitJs(qvWebView* view, const QString& condition);
// The value of a script expression, through JSON.
QJsonValue jsJson(qvWebView* view, const QString& expression);

}  // namespace webtest
