// The device message worker, the one executor of device commands: parameter
// queries and saves (the pages' colour, light and user list requests among
// them), simple commands and PTZ commands block until the device answers (up
// to the network SDK's time-out), so they run off the main thread and answer
// the QObject that asked with an event (context null), provided it is still
// registered: 1027, 1028, 1029, or ptzResultEvent() for a PTZ command.
//
// Requests are queued per device (per wrapper device handle) and each
// device's queue is run by one pool thread at a time, strictly in the order
// of posting, whatever their kind; different devices run side by side, so a
// device that does not answer delays only its own requests.
// kMaxDeviceThreads bounds the devices served at once: beyond it a device
// waits for a free thread. A device that logs out has its queued requests
// dropped, never run (dropRequests, dropDevice).
//
// A receiver is registered by its first request and unregisters with
// RemoveWebRemoteMap (every receiver does so in its destructor). The
// registry's mutex is held across the check and the posting of an answer, so
// a receiver that has unregistered never gets one.
#pragma once

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "wrapper/qt/DeviceMessageQueue.h"

class qvDevWrap : public QObject, public DeviceMessageQueue {
  Q_OBJECT

 public:
  // The reply buffer of a query; a longer reply is refused by the wrapper (-6).
  static constexpr int kReplyBufferBytes = 0x400000;
  // The command sent for a simple command posted with command 0.
  static constexpr int kDefaultSimpleCommand = 890;
  static constexpr int kMaxDeviceThreads = 64;

  // The process-wide worker, created on the first call (also when two
  // threads call at once) and installed as the device objects' message
  // queue; null once it was destroyed at process end.
  static qvDevWrap* getDevWrap();
  // The process-wide worker when it exists (never creates it).
  static qvDevWrap* existingDevWrap();

  // A worker of its own (tests, tools); getDevWrap's is the application's.
  explicit qvDevWrap(QObject* parent = nullptr);
  // Drops the requests not yet started and waits for the running ones.
  ~qvDevWrap() override;

  // qt_query_param; event 1027 (page, result, reply text or empty).
  void postQueryMsgToDev(VendorType vendor, void* handle, int page, const QString& request,
                         QObject* receiver) override;
  // qt_set_param; event 1028 (page, result).
  void postSetMsgToDev(VendorType vendor, void* handle, int page, const QString& request, const QString& data,
                       QObject* receiver) override;
  // qt_send_simple_command (command 0 sends kDefaultSimpleCommand); event
  // 1029 (sub-command, result).
  void postSimpleMsgToDev(VendorType vendor, void* handle, int command, int subCommand, QObject* receiver);
  // The same with a payload (command sent as given). The payload is copied
  // here, so the caller may free it at once; event 1029 carries the copy as
  // text up to its first zero byte.
  void postSetSimpleMsgToDev(VendorType vendor, void* handle, int command, int subCommand, const void* data,
                             int length, QObject* receiver);
  // qt_ptz_control with the command's JSON text; an event of
  // ptzResultEvent() (tag, result, the JSON text sent).
  void postPtzToDev(VendorType vendor, void* handle, int tag, const QByteArray& json, QObject* receiver);
  // qt_capture_picture_from_device (a snapshot the device takes into the
  // request's "picture name"); an event of captureResultEvent() (tag,
  // result, the JSON text sent).
  void postCaptureToDev(VendorType vendor, void* handle, int tag, const QByteArray& json, QObject* receiver);
  static QEvent::Type captureResultEvent();
  // The type of the answers of PTZ commands (one of Qt's registered types).
  static QEvent::Type ptzResultEvent();

  // Requests of the device queued or running (tests, diagnostics).
  int pending(void* handle);

  // Before a device's wrapper handle is destroyed: dropRequests drops the
  // device's requests not yet started; dropDevice does the same and waits
  // until the one running (if any) has returned, so no request ever runs on
  // a destroyed handle. A device going away drops its requests, logs out
  // (which ends a running request promptly), then calls dropDevice.
  void dropRequests(void* handle);
  void dropDevice(void* handle);

  void RemoveWebRemoteMap(QObject* receiver);
  bool isIntab(QObject* receiver);

 private:
  enum class Kind { Query, Set, Simple, SimpleWithData, Ptz, Capture };
  struct Request {
    Kind kind = Kind::Query;
    VendorType vendor = 0;
    void* handle = nullptr;
    int id = 0;  // page, command or the caller's tag
    int subCommand = 0;
    QByteArray request;  // UTF-8 text (a PTZ command's JSON)
    QByteArray data;  // the copied payload
    QObject* receiver = nullptr;
  };
  struct DeviceQueue {
    std::deque<Request> pending;
    bool running = false;  // a drain is started for the queue
    bool busy = false;     // the drain runs a request it took
  };

  void enqueue(Request request);
  // Runs the device's requests in order until its queue is empty.
  void drain(void* handle);
  void run(const Request& request);
  // Posts the answer when the receiver is registered (under the registry's
  // mutex), else drops it.
  void answer(QObject* receiver, int type, int id, int result, const char* text);

  std::mutex m_mutex;  // guards m_receivers
  std::map<QObject*, bool> m_receivers;

  std::mutex m_queueMutex;  // guards m_queues and m_stopping
  std::condition_variable m_queueEnded;  // a device's queue was drained
  std::map<void*, DeviceQueue> m_queues;
  bool m_stopping = false;

  QThreadPool m_pool;
};
