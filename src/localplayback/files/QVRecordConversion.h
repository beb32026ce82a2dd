// One record file rewritten into another container by the media player of a
// device interface (devBase::startConvertFile; the target's extension picks
// the container). The player writes a hidden file beside the target, which
// takes the target's name only when the player reports 100; a failure
// report, a cancel by the operator or a time-out without any report stops
// the player and removes that file, so that no half-written target is ever
// left. Reports come from the player's thread as event 1035 and are handled
// here on the main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

#include "wrapper/qt/devBase.h"

class QVRecordConversion : public QObject {
  Q_OBJECT

 public:
  enum Outcome { Converted = 0, Failed = 1, Cancelled = 2, TimedOut = 3 };

  // How a conversion reaches a media player: start gives the job (null when
  // refused) and calls back with {"progress": n} texts; stop ends the job
  // and waits for the player, after which no callback comes. alive: false
  // when the player can no longer be reached to stop it (its device
  // interface is gone).
  struct Player {
    std::function<void*(const char* json, qv_json_callback callback, void* user)> start;
    std::function<int(void* job)> stop;
    std::function<bool()> alive;
  };
  // The player of a device interface, followed while it lives.
  static Player playerOf(devBase* device);

  // Without a report for this long a conversion counts as hung.
  static constexpr int kDefaultTimeoutMs = 120000;

  explicit QVRecordConversion(QObject* parent = nullptr);
  // A running conversion is stopped and its file removed.
  ~QVRecordConversion() override;

  // Starts converting source into target; false (nothing left behind) when
  // a conversion runs, the target's folder takes no file or the player
  // refuses. An existing target is replaced only by a whole conversion.
  bool start(const Player& player, const QString& source, const QString& target);
  // Stops a running conversion (finished(Cancelled)).
  void cancel();
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }
  bool isRunning() const { return m_context != nullptr; }
  // The hidden file the player writes; empty when none runs.
  const QString& partPath() const { return m_partPath; }

 signals:
  // A report below 100.
  void progressed(int percent);
  // Once per start that returned true, with the Outcome.
  void finished(int outcome);

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Context;

  void finish(Outcome outcome);
  // Stops the player and releases its context (abandoned when the player
  // is out of reach).
  void stopPlayer();
  static void onReport(const char* json, void* user);

  Player m_player;
  Context* m_context = nullptr;
  void* m_job = nullptr;
  quint64 m_generation = 0;
  QString m_target;
  QString m_partPath;
  QTimer m_watchdog;
  int m_timeoutMs = kDefaultTimeoutMs;
};
