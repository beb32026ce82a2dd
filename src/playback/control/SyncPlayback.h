// The synchronous playback of the playback page: the windows' sessions,
// opened as members of a synchronous group, joined on one device object
// into one session, which then takes speed, pause, normal speed and seeks
// for all of them. Holds the speed steps (faster 6 to 9, slower 4 to 1,
// each press sending the current step and moving on), the 1 s clock that
// reads the common play time, and the session's end statuses.
//
// The session's statuses come to this object (event 1006) with a number of
// the session as context, so a status of an ended session never stops a
// newer one. Main thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "playback/timer/PlaybackTimer.h"
#include "wrapper/qt/DevSessionHandle.h"


class SyncPlayback : public QObject {
  Q_OBJECT

 public:
  static constexpr int kClockMs = 1000;
  static constexpr int kFirstFaster = 6;
  static constexpr int kFirstSlower = 4;

  // clock: the 1 s clock's timer (null: a Qt timer).
  explicit SyncPlayback(std::unique_ptr<PlaybackTimer> clock = nullptr, QObject* parent = nullptr);
  ~SyncPlayback() override;

  // Joins the sessions (null ones left out) on the device. On failure the
  // windows must close their sessions: joinFailed says so with its notice.
  bool start(devBase* device, const QList<void*>& sessions);
  // Ends the session; the speed steps start again at 6 and 4.
  void stop();

  bool isRunning() const { return static_cast<bool>(m_session); }
  devBase* device() const { return m_session.device(); }
  void* handle() const { return m_session.get(); }
  bool isPaused() const { return m_paused; }
  int fasterStep() const { return m_fastSpeed; }
  int slowerStep() const { return m_slowSpeed; }

  // The next faster or slower step; the device's result, -1 without a session.
  int faster();
  int slower();
  // A speed chosen on the speed panel: 5 normal, 1 to 4 slower, 6 to 9
  // faster; another code plays the current faster step.
  int setSpeed(int code);
  int normal();
  // "pause" (or another play-mode text); a success turns the paused flag over.
  int pause(const QString& type = QStringLiteral("pause"));
  // The searched day at the time of day: every window moves there.
  int seek(const QDate& day, const QTime& time);
  // Sends the current faster (or slower) step; -1 for a step out of its range.
  int setSyncSpeedOrder(bool faster);

  // One tick of the clock: reads the common play time.
  void clockTick();

 signals:
  void started();
  // The windows close their own sessions; the text is the notice to show.
  void joinFailed(const QString& notice);
  // The session ended: stop, or the device's end statuses.
  void stopped();
  // The label of the speed every window shows (empty at normal speed).
  void speedLabelChanged(const QString& label);
  // The play button's look and state (0 nothing, 1 paused or other speed,
  // 2 normal play).
  void playStateChanged(int pauseLook, int state);
  void playTimeChanged(const QDateTime& time);

 protected:
  void customEvent(QEvent* event) override;

 private:
  int sendPlayMode(const QString& operation);

  std::unique_ptr<PlaybackTimer> m_clock;
  DevSessionHandle m_session;
  quint64 m_sessionId = 0;
  bool m_paused = false;
  int m_fastSpeed = kFirstFaster;
  int m_slowSpeed = kFirstSlower;
};
