/*
 * Carries out the store's file requests in the store's thread, each in one slot call. An entry is
 * written as indented JSON through FaceCacheFolder and its outcome reported with WriteFinished; a
 * read hands its objects to the callback in this same thread. Because requests run one after
 * another, a read or removal finds the earlier writes finished.
 */
#include "face/store/DiskThreadWork.h"

#include <QFile>
#include <QJsonDocument>

#include "face/FaceLog.h"
#include "face/store/FaceCacheFolder.h"

QList<QJsonObject> DiskThreadWork::readEntries(const QStringList& paths) {
  // Files skipped below leave no gap, so the result can be shorter than paths and positions need
  // not match.
  QList<QJsonObject> entries;
  for (const QString& path : paths) {
    QFile file(path);
    if (!file.exists()) continue;
    if (!file.open(QIODevice::ReadOnly)) {
      qCDebug(lcFace) << "read json file failed:" << file.errorString();
      continue;
    }
    const QByteArray text = file.readAll();
    if (text.isEmpty()) continue;
    entries.append(QJsonDocument::fromJson(text).object());
  }
  return entries;
}

void DiskThreadWork::SaveDataSlot(QJsonObject entry, QString path, diskCallback) {
  const QByteArray text = QJsonDocument(entry).toJson(QJsonDocument::Indented);
  entry = QJsonObject();  // the pictures go now, not with the next request
  const bool ok = FaceCacheFolder::writePrivate(path, text);
  if (!ok) qCDebug(lcFace) << "write json file failed";
  emit WriteFinished(path, ok);
}

void DiskThreadWork::GetDataSlot(QStringList paths, facePicCallback callback) {
  const QList<QJsonObject> entries = readEntries(paths);
  if (callback && !entries.isEmpty()) callback(entries);
}

void DiskThreadWork::removeFilesSlot(QStringList paths) {
  for (const QString& path : paths) QFile::remove(path);
}

void DiskThreadWork::emptyFolderSlot(QString folder) {
  FaceCacheFolder::prepare(folder);
  const int removed = FaceCacheFolder::emptyFiles(folder);
  if (removed > 0) qCDebug(lcFace) << "face cache: removed" << removed << "files left from before";
}

void DiskThreadWork::delDiskSlot(QString folder) {
  FaceCacheFolder::removeFolder(folder);
  // Sent last, because the store answers it by ending this thread.
  emit diskWorkFinished();
}
