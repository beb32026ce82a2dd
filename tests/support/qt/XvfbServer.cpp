#include "support/qt/XvfbServer.h"

namespace qvtest {

namespace {
constexpr uint32_t kStartDeadlineMs = 30000;
constexpr uint32_t kStopGraceMs = 5000;
// Two servers started at the same moment can both pick the same free
// display; the loser exits at once. A few starts settle that; a server that
// keeps failing is reported with its exit code.
constexpr int kStartAttempts = 3;
}  // namespace

XvfbServer::XvfbServer(QSize screen, const QStringList& launcher) : m_screen(screen) {
  const std::string geometry = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()).toStdString();
  // -displayfd 1: the server picks a free display and writes its number to
  // standard output once it accepts connections.
  // The launcher replaces itself by the server (exec), so the process id
  // stopped at the end is the server's.
  std::vector<std::string> argv;
  for (const QString& word : launcher) argv.push_back(word.toStdString());
  argv.insert(argv.end(), {"Xvfb", "-displayfd", "1", "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"});
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    ChildProcess server;
    if (!server.start(argv, ChildIo{ChildOutput::Capture, ChildOutput::Discard})) {
      m_error = QStringLiteral("Xvfb cannot be started");
      return;
    }
    std::string line;
    if (server.readLine(line, kStartDeadlineMs) && !line.empty()) {
      m_display = QLatin1Char(':') + QString::fromStdString(line).trimmed();
      m_server = std::move(server);
      m_error.clear();
      return;
    }
    // It ended (or hung) before naming a display. Its standard error stays
    // discarded: a running server's warnings would fill an unread pipe.
    server.terminate();
    const int code = server.wait();
    m_error = QStringLiteral("Xvfb did not report its display (%1 attempts, last exit code %2)").arg(attempt).arg(code);
  }
}

XvfbServer::~XvfbServer() { m_server.stop(kStopGraceMs); }

}  // namespace qvtest
