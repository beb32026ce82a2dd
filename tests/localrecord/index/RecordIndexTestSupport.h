// What the record-index tests share: a folder of day folders with record
// files of a given size, and a receiver that keeps the index searches'
// answers.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <memory>

#include "localrecord/index/QVLocalRecordSearchEvent.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {

// Makes dir/<day>/<name> with bytes bytes; its path.
inline QString makeRecordFile(const TempDir& dir, const QString& day, const QString& name, int bytes = 200000) {
  const QString folder = QString::fromStdString(dir.file(day.toStdString()));
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(bytes, 'x'));
  return path;
}

// A time on the local clock.
inline QDateTime localTime(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}
// Recorder's clock digits, as the index holds them.
inline QDateTime indexTime(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

class IndexSearchReceiver : public QObject {
 public:
  struct Answer {
    int type = 0;
    quint64 value1 = 0;
    quint64 value2 = 0;
    bool ok = false;
    QList<QVLocalRecordFileInfo> files;
    QList<QVLocalRecordFileInfo> tooShort;
    QList<QDate> days;
  };
  QList<Answer> answers;

  // Waits for the next answer; false when none came.
  bool wait(int count = 1) { return waitUntil([&] { return answers.size() >= count; }); }

 protected:
  void customEvent(QEvent* event) override {
    auto* found = dynamic_cast<QVLocalRecordSearchEvent*>(event);
    if (!found) return;
    answers << Answer{found->type(), found->m_value1, found->m_value2, found->ok, found->files, found->tooShort,
                      found->days};
  }
};

}  // namespace qvtest
