#include "preview/page/PreviewLightRequests.h"

#include <QJsonDocument>

#include "wrapper/qt/devBase.h"

quint64 PreviewLightRequests::add(Request request) {
  request.id = m_nextId++;
  m_waiting.push_back(request);
  return request.id;
}

bool PreviewLightRequests::take(Kind kind, Request& out) {
  for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
    if (it->kind != kind) continue;
    out = *it;
    m_waiting.erase(it);
    return true;
  }
  return false;
}

QByteArray PreviewLightRequests::queryText(int chNo) {
  QJsonObject query;
  query.insert(QStringLiteral("data"), QString());
  query.insert(QStringLiteral("type"), chNo);
  query.insert(QStringLiteral("message"), kMessage);
  return QJsonDocument(query).toJson();
}

QByteArray PreviewLightRequests::setHeader(int chNo) {
  QJsonObject header;
  header.insert(QStringLiteral("type"), chNo);
  header.insert(QStringLiteral("message"), kMessage);
  return QJsonDocument(header).toJson();
}

QJsonObject PreviewLightRequests::compose(QJsonObject block, bool light, bool buzzer) {
  block.insert(QStringLiteral("FloodLightMode"), light ? 1 : 0);
  block.insert(QStringLiteral("AudioAlarmSwitch"), buzzer ? 1 : 0);
  if (light) block.insert(QStringLiteral("OperBtn"), 2);
  if (buzzer) block.insert(QStringLiteral("OperBtn"), 1);
  return block;
}

bool PreviewLightRequests::lightOn(const QJsonObject& block) {
  return block.value(QStringLiteral("FloodLightMode")).toInt() == 1;
}

bool PreviewLightRequests::buzzerOn(const QJsonObject& block) {
  return block.value(QStringLiteral("AudioAlarmSwitch")).toInt() == 1;
}
