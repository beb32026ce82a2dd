/*
 * Turns a device event into a DownloadStatus and holds the stall time shared by the whole process.
 */
#include "playback/download/DownloadStatus.h"

#include <atomic>

#include "events/CustomEvents.h"
#include "wrapper/qt/DevReplies.h"

namespace {
// Zero or a negative value selects the default.
std::atomic<int> g_stallMs{0};
}

DownloadStatus DownloadStatus::fromEvent(QEvent* event, int type, void** context) {
  DownloadStatus s;
  // Cleared first, so an event of another type yields null. A matching event fills it even without
  // a status, so callers check valid separately.
  if (context) *context = nullptr;
  if (!event || static_cast<int>(event->type()) != type) return s;
  auto* data = static_cast<QDevDataEvent*>(event);
  if (context) *context = data->m_context;
  if (!data->m_data) return s;
  const devreply::StatusReport report = devreply::statusReport(data->m_data);
  if (!report.hasStatus) return s;
  s.valid = true;
  s.status = report.status;
  s.percent = report.percent;
  return s;
}

int DownloadStatus::stallTimeoutMs() {
  const int ms = g_stallMs.load();
  return ms > 0 ? ms : kStallTimeoutMs;
}

void DownloadStatus::setStallTimeoutMs(int ms) { g_stallMs.store(ms); }
