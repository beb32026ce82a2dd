// The closing splash of account mode: the splash picture with a waiting
// text and the loading animation, shown while the close sequence stops the
// workers that may still write to disk. It polls them every 200 ms and,
// once all are idle and more than 3000 ms have passed since it was made,
// emits closeMain and closes itself.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <functional>

class QLabel;
class QMovie;
class QTimer;

// What the splash watches: each probe answers true while its thread still
// runs (an empty probe counts as idle); the clock is monotonic milliseconds
// (empty: the splash's own elapsed timer).
struct QVCloseFlashWatch {
  std::function<bool()> databaseThread;
  std::function<bool()> faceDiskThread;
  std::function<bool()> recordDirWorker;
  std::function<bool()> recordWorker;
  std::function<qint64()> nowMs;
};

class QvCloseFlash : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kPollMs = 200;
  static constexpr qint64 kMinimumMs = 3000;

  explicit QvCloseFlash(QVCloseFlashWatch watch, QWidget* parent = nullptr);
  ~QvCloseFlash() override;

  QTimer* pollTimer() const { return m_pTimer; }
  QLabel* textLabel() const { return m_pLabText; }
  QMovie* animation() const { return m_pMovie; }

 signals:
  void closeMain();

 public slots:
  void checkThreadexit();

 private:
  qint64 now() const;

  QVCloseFlashWatch m_watch;
  QTimer* m_pTimer = nullptr;  // no parent: deleted by the destructor
  QElapsedTimer m_elapsed;
  qint64 m_startMs = 0;
  QLabel* m_pLabText = nullptr;
  QLabel* m_pLabGif = nullptr;
  QMovie* m_pMovie = nullptr;
};
