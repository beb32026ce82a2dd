#include "playback/download/DownloadStatus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

#include "events/CustomEvents.h"

namespace {
std::atomic<int> g_stallMs{0};
}

DownloadStatus DownloadStatus::fromEvent(QEvent* event, int type, void** context) {
  DownloadStatus s;
  if (context) *context = nullptr;
  if (!event || static_cast<int>(event->type()) != type) return s;
  auto* data = static_cast<QDevDataEvent*>(event);
  if (context) *context = data->m_context;
  if (!data->m_data) return s;
  const QJsonObject json = QJsonDocument::fromJson(QByteArray(data->m_data)).object();
  if (!json.contains(QLatin1String("status"))) return s;
  s.valid = true;
  s.status = json.value(QLatin1String("status")).toString();
  s.percent = json.value(QLatin1String("percent")).toInt(0);
  return s;
}

int DownloadStatus::stallTimeoutMs() {
  const int ms = g_stallMs.load();
  return ms > 0 ? ms : kStallTimeoutMs;
}

void DownloadStatus::setStallTimeoutMs(int ms) { g_stallMs.store(ms); }
