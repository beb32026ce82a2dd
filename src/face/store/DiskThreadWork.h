// The face alarm store's worker: lives in the store's thread and does every
// file operation of the store, one request at a time in arrival order.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

using diskCallback = std::function<void(QJsonObject, bool)>;
using facePicCallback = std::function<void(QList<QJsonObject>)>;

class DiskThreadWork : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Reads the files in the order given: missing, unreadable and empty files
  // are skipped, a text that is not a JSON object gives an empty object.
  static QList<QJsonObject> readEntries(const QStringList& paths);

 public slots:
  void SaveDataSlot(QJsonObject entry, QString path, diskCallback callback);
  void GetDataSlot(QStringList paths, facePicCallback callback);
  void removeFilesSlot(QStringList paths);
  void emptyFolderSlot(QString folder);
  void delDiskSlot(QString folder);

 signals:
  void WriteFinished(QString path, bool ok);
  void diskWorkFinished();
};
