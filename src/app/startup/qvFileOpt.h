// The process-wide file-job worker: jobs posted from any thread run one at a
// time, in the order posted, on a thread of its own. A job must not touch
// widgets.
#pragma once

#include <QMutex>
#include <QObject>
#include <QThread>
#include <functional>

using fileCallback = std::function<void()>;
Q_DECLARE_METATYPE(fileCallback)

class qvFileOpt : public QObject {
  Q_OBJECT

 public:
  // The instance, made on first use; null once destroyed at the end of the
  // program (destroyInstance).
  static qvFileOpt* getFileOpt();
  // Stops the worker thread after the jobs already posted and deletes the
  // instance; later getFileOpt calls answer null.
  static void destroyInstance();

  // Hands a copy of the job to the worker thread and returns at once.
  void fileOptReq(fileCallback job);
  // Jobs cannot be cancelled: nothing to do.
  void stopFileReq() {}

  ~qvFileOpt() override;

 signals:
  void postFileOpt(fileCallback job);

 private:
  qvFileOpt();

  QThread* m_pThread = nullptr;
  static QMutex s_mutex;
  static qvFileOpt* s_instance;
  static bool s_destroyed;
};
