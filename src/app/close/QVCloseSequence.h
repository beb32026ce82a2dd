// The two stages of ending the application, in their fixed order. First
// stage (account login): the recordings are asked to stop, the window state
// is saved and the closing splash is shown; when the record worker has
// stopped, the devices are logged out, the urgent-alarm popup goes, the
// alarm-capture and record-directory workers stop, the database thread
// stops after a flush and the face cache is deleted. Second stage (the
// splash saw every worker end): the extra windows close, then the main
// window. Device login stops its few services and closes at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QVCloseSteps;
class QvCloseFlash;

// What the sequence asks of the main window.
struct QVCloseWindowHooks {
  std::function<void()> saveWindowsStatus;
  std::function<void()> deleteAlarmPopup;
  std::function<void()> closeSubWindows;
  std::function<void()> closeMainWindow;
  // Tells the operator of a step that failed (a text id).
  std::function<void(int textId)> notice;
};

class QVCloseSequence : public QObject {
  Q_OBJECT

 public:
  // Project texts of the close failures.
  static constexpr int kTextRecordingsNotStopped = 4461;
  static constexpr int kTextDatabaseNotFlushed = 4462;

  QVCloseSequence(QVCloseSteps& steps, QVCloseWindowHooks hooks, QObject* parent = nullptr);
  ~QVCloseSequence() override;

  // The first stage for the login mode (0 account, 1 device); a second call
  // while the sequence runs does nothing.
  void start(int loginType);
  bool isRunning() const { return m_started; }
  // The closing splash while it is shown (account login), else null.
  QvCloseFlash* splash() const { return m_splash; }

 public slots:
  // The last stopping steps, once the record worker has stopped.
  void quitMain(bool recordingsStopped = true);
  // The second stage: every window closes.
  void closeAllWindows();

 private:
  QVCloseSteps& m_steps;
  QVCloseWindowHooks m_hooks;
  QPointer<QvCloseFlash> m_splash;
  bool m_started = false;
};
