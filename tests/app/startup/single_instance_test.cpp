// The single-instance check: the first instance listens under the user's
// runtime folder, a later one finds it, a socket left behind by an instance
// that died is taken over, and the socket is the user's alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QLocalSocket>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/startup/QVSingleInstanceServer.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// A runtime folder of the test's own (mode 0700, as the session's is).
struct RuntimeFolder {
  RuntimeFolder() {
    folder = QString::fromStdString(dir.path().string());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
  }
  TempDir dir;
  QString folder;
};

// A socket file whose server is gone, as a crashed instance leaves it.
bool leaveDeadSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray bytes = QFile::encodeName(path);
  std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
  ::close(fd);
  return bound && QFileInfo::exists(path);
}

TEST(SingleInstance, SocketPathIsTheExecutableFileNameInTheUsersRuntimeFolder) {
  RuntimeFolder runtime;
  EXPECT_EQ(QVSingleInstanceServer::socketPathFor(QStringLiteral("/opt/a/qvclient")), runtime.folder + "/qvclient");
  // Two copies in different folders exclude each other; a renamed copy does not.
  EXPECT_EQ(QVSingleInstanceServer::socketPathFor(QStringLiteral("/home/x/bin/qvclient")),
            QVSingleInstanceServer::socketPathFor(QStringLiteral("/opt/a/qvclient")));
  EXPECT_NE(QVSingleInstanceServer::socketPathFor(QStringLiteral("/opt/a/qvclient2")),
            QVSingleInstanceServer::socketPathFor(QStringLiteral("/opt/a/qvclient")));
}

TEST(SingleInstance, FirstListensLaterOnesFindItAndTheFirstHearsOfThem) {
  RuntimeFolder runtime;
  const QString path = runtime.folder + "/qvclient";
  {
    QVSingleInstanceServer first;
    QSignalSpy started(&first, &QVSingleInstanceServer::instanceStarted);
    ASSERT_FALSE(first.anotherInstanceRuns(path));
    EXPECT_TRUE(first.isListening());

    QVSingleInstanceServer second;
    EXPECT_TRUE(second.anotherInstanceRuns(path));
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(waitUntil([&] { return started.count() >= 1; }));
    EXPECT_TRUE(first.isListening()) << "the first instance keeps running unchanged";

    // Only the user may reach the socket.
    const QFile::Permissions other = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFileInfo(path).permissions() & other, QFile::Permissions());
  }
  // The first ended in order: its socket is gone and a new start runs.
  EXPECT_FALSE(QFileInfo::exists(path));
  QVSingleInstanceServer next;
  EXPECT_FALSE(next.anotherInstanceRuns(path));
  EXPECT_TRUE(next.isListening());
}

TEST(SingleInstance, SocketLeftByACrashedInstanceIsTakenOver) {
  RuntimeFolder runtime;
  const QString path = runtime.folder + "/qvclient";
  ASSERT_TRUE(leaveDeadSocket(path));
  QVSingleInstanceServer server;
  EXPECT_FALSE(server.anotherInstanceRuns(path));
  EXPECT_TRUE(server.isListening());
  QLocalSocket later;
  later.connectToServer(path);
  EXPECT_TRUE(later.waitForConnected(5000));
}

TEST(SingleInstance, WithoutAUsableFolderTheInstanceRunsUnguarded) {
  QVSingleInstanceServer server;
  EXPECT_FALSE(server.anotherInstanceRuns(QString()));
  EXPECT_FALSE(server.isListening());
  TempDir dir;
  // A folder that does not exist: listening fails, the start goes on.
  EXPECT_FALSE(server.anotherInstanceRuns(QString::fromStdString(dir.file("missing/qvclient"))));
  EXPECT_FALSE(server.isListening());
}

}  // namespace
}  // namespace qvtest
