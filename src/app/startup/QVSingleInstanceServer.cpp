/*
 * Decides whether this process is the first instance by trying to connect to a socket path, and
 * listens there itself when nobody answers. The listening server then turns each batch of later
 * connections into instanceStarted(). Failures to listen are logged and answered with false, so
 * they never stop the program from starting.
 */
#include "app/startup/QVSingleInstanceServer.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {
Q_LOGGING_CATEGORY(lcGuard, "qv.app.guard")
constexpr int kConnectWaitMs = 500;
}  // namespace

QVSingleInstanceServer::QVSingleInstanceServer(QObject* parent) : QObject(parent) {}

QVSingleInstanceServer::~QVSingleInstanceServer() {
  // Closing removes the socket file, so the next start finds no leftover.
  if (m_server) m_server->close();
}

QString QVSingleInstanceServer::socketPathFor(const QString& executablePath) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return QString();
  // Only the file name counts: "/opt/a/qv" and "/home/b/qv" share one socket and therefore one
  // guard.
  return folder + QLatin1Char('/') + QFileInfo(executablePath).fileName();
}

// Connecting is the whole message: the running instance sees a new connection, and the socket
// closes when this returns.
bool QVSingleInstanceServer::answers(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path, QIODevice::ReadWrite);
  return socket.waitForConnected(kConnectWaitMs);
}

bool QVSingleInstanceServer::anotherInstanceRuns(const QString& path) {
  if (path.isEmpty()) {
    qCWarning(lcGuard) << "no runtime folder of this user: running without the single-instance guard";
    return false;
  }
  if (answers(path)) return true;

  // Drops the server of an earlier call, so that one object holds at most one.
  delete m_server;
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &QVSingleInstanceServer::onNewConnection);
  if (m_server->listen(path)) return false;
  // Only an address in use can be cured by removing the socket; other errors go straight to the
  // warning.
  if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
    // Either an instance that started meanwhile, or the socket of one that
    // ended without closing it.
    if (answers(path)) {
      delete m_server;
      m_server = nullptr;
      return true;
    }
    // Reached only after a second failed connection. Removing the socket of a live instance would
    // cut it off from later starts.
    QLocalServer::removeServer(path);
    if (m_server->listen(path)) return false;
  }
  qCWarning(lcGuard) << "cannot listen on" << path << ":" << m_server->errorString()
                     << "- running without the single-instance guard";
  return false;
}

bool QVSingleInstanceServer::isListening() const { return m_server && m_server->isListening(); }

// Empties the queue before emitting, so several connections waiting together give one signal.
void QVSingleInstanceServer::onNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) delete socket;
  emit instanceStarted();
}
