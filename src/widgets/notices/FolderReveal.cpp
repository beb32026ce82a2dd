/*
 * Runs dbus-send as a child process and decides by its exit whether the folder must be opened with
 * xdg-open instead. Each reveal is a parentless object that lives until success or the end of the
 * fallback, so it needs a running event loop. The program names are shared by all reveals and
 * guarded by a mutex.
 */
#include "widgets/notices/FolderReveal.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QUrl>

#include "widgets/WidgetsLog.h"

namespace {

// Guards the shared program names; they are read as a copy taken under the lock, so no reference
// escapes it.
QMutex g_lock;
FolderReveal::Programs& installed() {
  static FolderReveal::Programs programs;
  return programs;
}

}  // namespace

void FolderReveal::setPrograms(const Programs& programs) {
  QMutexLocker locker(&g_lock);
  installed() = programs;
}

FolderReveal::Programs FolderReveal::programs() {
  QMutexLocker locker(&g_lock);
  return installed();
}

QString FolderReveal::fileUri(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/"));
}

QStringList FolderReveal::showItemsArguments(const QString& path) {
  return {QStringLiteral("--session"),
          QStringLiteral("--print-reply"),
          QStringLiteral("--reply-timeout=5000"),
          QStringLiteral("--dest=org.freedesktop.FileManager1"),
          QStringLiteral("/org/freedesktop/FileManager1"),
          QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
          QStringLiteral("array:string:") + fileUri(path),
          QStringLiteral("string:")};
}

FolderReveal* FolderReveal::reveal(const QString& path) {
  auto* running = new FolderReveal(path);
  running->start();
  return running;
}

FolderReveal::FolderReveal(const QString& path) : m_path(path) {}

void FolderReveal::start() {
  auto* call = new QProcess(this);
  call->setProgram(programs().dbusSend);
  call->setArguments(showItemsArguments(m_path));
  call->setStandardOutputFile(QProcess::nullDevice());
  connect(call, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
          [this](int code, QProcess::ExitStatus status) {
            // dbus-send exits with a non-zero code on an error reply or a timeout, so a zero code
            // means that the call was answered.
            if (status == QProcess::NormalExit && code == 0) {
              deleteLater();
              return;
            }
            qCInfo(lcWidgets) << "no file manager answered ShowItems (exit code" << code << "); opening the folder";
            fallBack();
          });
  connect(call, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A process that fails to start never emits finished(), so this case needs its own way to the
    // fallback.
    if (error != QProcess::FailedToStart) return;  // the others end in finished()
    qCInfo(lcWidgets) << "dbus-send cannot be started; opening the folder";
    fallBack();
  });
  call->start();
}

void FolderReveal::fallBack() {
  // Keeps the folder from being opened twice should both handlers lead here.
  if (m_fellBack) return;
  m_fellBack = true;
  const QString folder = QFileInfo(m_path).absolutePath();
  // Detached, so that xdg-open outlives this object, which is deleted right after.
  if (!QProcess::startDetached(programs().xdgOpen, {folder}))
    qCWarning(lcWidgets) << "xdg-open cannot be started; the folder of the saved file is not shown";
  deleteLater();
}
