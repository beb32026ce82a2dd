// A device object that opens download sessions without a device: each start
// records its request and hands out a session of its own, or refuses while
// told to; stops are recorded. The test posts the sessions' statuses itself
// (post()), as the device layer would from its threads.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <deque>

#include "wrapper/qt/qvDev.h"

class DownloadFakeDev : public qvDev {
 public:
  DownloadFakeDev() : qvDev(0) {}
  ~DownloadFakeDev() override;

  struct Start {
    QJsonObject request;
    QObject* receiver = nullptr;
    void* user = nullptr;
    void* session = nullptr;  // null: refused
    bool stopped = false;
  };

  void* startDownloadByFile(const _Stream_Params_& params) override { return start(params); }
  void* startDownloadByTime(const _Stream_Params_& params) override { return start(params); }
  void stopDownload(void* session) override;

  // The next n starts are refused.
  int refuseNext = 0;
  std::deque<Start> starts;  // every start, in order
  int stops = 0;

  // Posts a status {"status": status, "percent": percent} of the start to
  // its receiver and delivers it (type 1009 or 1010).
  static void post(const Start& start, int type, const char* status, int percent = -1);

 private:
  void* start(const _Stream_Params_& params);
  QList<char*> m_sessions;
};
