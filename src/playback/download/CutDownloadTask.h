// One window's request of a download by time as the dialog keeps it while
// it runs: the window, the session the device opened, the file it writes,
// and how it ended. The context is the request's user pointer: it comes back
// with every status event of the request.
#pragma once

#include <QString>
#include <memory>

#include "wrapper/qt/DevSessionHandle.h"

class QTimer;
class Widget_Playback_DownloadRecord_Cut;

struct CutDownloadContext {
  Widget_Playback_DownloadRecord_Cut* dialog = nullptr;
  int window = 0;  // 0 to 3
};

struct CutDownloadTask {
  enum class End { Running, Closed, Failed };

  std::unique_ptr<CutDownloadContext> m_pContext;
  DevSessionHandle m_session;
  QString m_fileName;
  End m_end = End::Running;
  QTimer* m_pStallTimer = nullptr;  // the dialog's child; restarted by every status
};
