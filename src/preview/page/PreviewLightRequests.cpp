/*
 * Queues sent requests so that add and take can pair them with answers by kind, and leaves the
 * JSON texts and switch values to devrequest.
 */
#include "preview/page/PreviewLightRequests.h"

#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devBase.h"

quint64 PreviewLightRequests::add(Request request) {
  request.id = m_nextId++;
  m_waiting.push_back(request);
  return request.id;
}

// Scans from the front, where the oldest request is: with Query 1, Set 2 and Query 3 waiting,
// take(Set) removes 2 and keeps 1 and 3 in order. On false, out is left untouched.
bool PreviewLightRequests::take(Kind kind, Request& out) {
  for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
    if (it->kind != kind) continue;
    out = *it;
    m_waiting.erase(it);
    return true;
  }
  return false;
}

QByteArray PreviewLightRequests::queryText(int chNo) { return devrequest::paramQuery(kMessage, chNo).indented(); }

QByteArray PreviewLightRequests::setHeader(int chNo) { return devrequest::paramHeader(kMessage, chNo).indented(); }

QJsonObject PreviewLightRequests::compose(QJsonObject block, bool light, bool buzzer) {
  return devrequest::lightBlock(std::move(block), light, buzzer);
}

bool PreviewLightRequests::lightOn(const QJsonObject& block) { return devrequest::lightOn(block); }

bool PreviewLightRequests::buzzerOn(const QJsonObject& block) { return devrequest::buzzerOn(block); }
