// What a download session's status event says, and how long a session may
// stay silent before the dialogs give it up.
#pragma once

#include <QString>

class QEvent;

struct DownloadStatus {
  bool valid = false;  // the event carried a "status"
  QString status;
  int percent = 0;  // "percent", 0 when missing

  // The status of a device event of the type (1009 by file, 1010 by time);
  // context receives the event's user pointer.
  static DownloadStatus fromEvent(QEvent* event, int type, void** context);

  bool isPercent() const { return status == QLatin1String("download percent"); }
  bool isOk() const { return status == QLatin1String("download ok"); }
  bool isClose() const { return status == QLatin1String("download close"); }

  // A session with no status for this long has stalled: 30 s; tests shorten
  // it (0 restores the default).
  static int stallTimeoutMs();
  static void setStallTimeoutMs(int ms);
  static constexpr int kStallTimeoutMs = 30000;
};
