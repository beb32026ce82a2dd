// A virtual X server of a test's own: Xvfb on the first free display number
// (it picks it and tells us), without TCP, stopped by its own process id when
// the object goes away. Journeys run their program on it, so that no other
// test's windows and no window manager get in the way. A launcher (such as
// "ip netns exec NAME", which replaces itself by the server) may be put
// before the server's command line; the server then runs inside what it
// sets up.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "support/ChildProcess.h"

namespace qvtest {

class XvfbServer {
 public:
  explicit XvfbServer(QSize screen = QSize(1920, 1080), const QStringList& launcher = {});
  // Stops the server by its process id, letting it remove its lock file.
  ~XvfbServer();
  // Whether the server runs; error() says why not.
  bool running() const { return !m_display.isEmpty(); }
  const QString& error() const { return m_error; }
  // ":N", for DISPLAY.
  const QString& display() const { return m_display; }
  QSize screen() const { return m_screen; }

 private:
  ChildProcess m_server;
  QSize m_screen;
  QString m_display;
  QString m_error;
};

}  // namespace qvtest
