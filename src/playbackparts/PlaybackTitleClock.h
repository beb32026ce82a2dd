// The play time in a playback window's title bar, as remote and local
// playback show it: no time while the window is idle; while it plays, the
// time the player reports, read every second (the window reads it when the
// clock says it is due). Until the player knows a time (before its first
// picture it answers "0000-00-00 00:00:00") the clock is due every 100 ms,
// so the time shows with the first pictures; such a placeholder is never
// shown. Main thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class QLabel;
class QTimer;

class PlaybackTitleClock : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 1000;
  static constexpr int kFirstTimeMs = 100;
  // The form of a play time, from the player and in the title.
  static constexpr char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

  // label: the title's time label (not owned; it starts empty).
  explicit PlaybackTitleClock(QLabel* label, QObject* parent = nullptr);

  // Playing: due every 100 ms until a time shows, then every second.
  void start();
  // The window stops reading; the label keeps its time.
  void halt();
  // Idle: no reading, no time shown.
  void stop();
  // A time read from the player: a real moment is shown (the quick reads
  // end) and returned; anything else changes nothing and gives an invalid
  // time.
  QDateTime show(const QString& text);

  QTimer* tickTimer() const { return m_tick; }
  QTimer* firstTimeTimer() const { return m_firstTime; }

 signals:
  // Time to read the player's play time.
  void due();

 private:
  QLabel* m_label;
  QTimer* m_tick;
  QTimer* m_firstTime;
};
