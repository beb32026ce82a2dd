// Runs PTZ commands off the interface thread. A device object's ptzOperator
// waits for the device's answer (up to the SDK's time-out), so each command
// is queued per device and the device's queue is run by one pool thread at a
// time, strictly in posting order (a press before its release); devices run
// side by side. The answer comes back to the interface thread, to the
// callback of the request, while the request's context object still exists.
//
// A device that logs out has its commands not yet started dropped, and its
// logout waits for the one running, so no command runs on a device object
// that is being destroyed.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

class DeviceIteminfo;
class devBase;

class PtzCommandWorker : public QObject {
  Q_OBJECT

 public:
  // The result of a command as ptzOperator returned it (-1 when the device
  // was not logged in when the command was posted).
  using Done = std::function<void(int result)>;

  // The application's worker (made on first use, on the interface thread).
  static PtzCommandWorker* instance();

  explicit PtzCommandWorker(QObject* parent = nullptr);
  // Drops the commands not yet started and waits for the running ones.
  ~PtzCommandWorker() override;

  // Queues the JSON command for the device's current device object; done
  // runs on this object's thread with the result, unless context is gone.
  void post(DeviceIteminfo* device, const QByteArray& json, QObject* context, Done done);
  // Drops the device's commands not yet started and waits for the running one.
  void dropDevice(DeviceIteminfo* device);
  // Commands queued or running for the device (tests, diagnostics).
  int pending(DeviceIteminfo* device);

 private:
  struct Job {
    devBase* dev = nullptr;
    QByteArray json;
    QPointer<QObject> context;
    Done done;
  };
  struct DeviceQueue {
    std::deque<Job> jobs;
    bool running = false;
  };

  void drain(DeviceIteminfo* device);
  void watch(DeviceIteminfo* device);

  std::mutex m_mutex;  // guards m_queues and m_stopping
  std::condition_variable m_idle;
  std::map<DeviceIteminfo*, DeviceQueue> m_queues;
  bool m_stopping = false;
  QSet<DeviceIteminfo*> m_watched;  // interface thread only
  QThreadPool m_pool;
};
