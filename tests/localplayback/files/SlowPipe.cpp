#include "localplayback/files/SlowPipe.h"

#include <QByteArray>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lftest {

SlowPipe::SlowPipe(const QString& path, qint64 first) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkfifo(name.constData(), 0600) != 0) return;
  // Read and write: opening never waits for a reader, and the copy's reader
  // never waits for a writer.
  m_writer = ::open(name.constData(), O_RDWR);
  if (m_writer < 0) return;
  m_feeder = std::thread([this, first] {
    const QByteArray bytes(int(first), 'r');
    qint64 sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::write(m_writer, bytes.constData() + sent, size_t(bytes.size() - sent));
      if (n <= 0) break;
      sent += n;
    }
    m_firstSent = true;
    while (!m_goOn) std::this_thread::yield();
    // A few bytes (they fit the pipe) wake a reader that waits for more.
    (void)::write(m_writer, "tail", 4);
    ::close(m_writer);
  });
}

SlowPipe::~SlowPipe() {
  m_goOn = true;
  if (m_feeder.joinable()) m_feeder.join();
  else if (m_writer >= 0) ::close(m_writer);
}

}  // namespace lftest
