#include "support/qt/XvfbServer.h"

namespace qvtest {

namespace {
constexpr uint32_t kStartDeadlineMs = 30000;
constexpr uint32_t kStopGraceMs = 5000;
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
  if (!m_server.start(argv, ChildIo{ChildOutput::Capture, ChildOutput::Discard})) {
    m_error = QStringLiteral("Xvfb cannot be started");
    return;
  }
  std::string line;
  if (!m_server.readLine(line, kStartDeadlineMs) || line.empty()) {
    m_error = QStringLiteral("Xvfb did not report its display");
    return;
  }
  m_display = QLatin1Char(':') + QString::fromStdString(line).trimmed();
}

XvfbServer::~XvfbServer() { m_server.stop(kStopGraceMs); }

}  // namespace qvtest
