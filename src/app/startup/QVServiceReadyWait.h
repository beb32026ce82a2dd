// The wait behind the start-up splash: it lets the event loop run in slices
// of at most 100 ms until the services are ready (the registry's loads have
// ended with event 1039 at the main window, and, in account mode, the local
// record files have been repaired) and more than 4000 ms have passed, or
// gives up when 600000 ms have passed. The time counts from the wait's
// making (when the splash shows), so what is done before wait() is called
// (the main window made) runs within the minimum.
#pragma once

#include <QObject>

class QVStartupClock;

class QVServiceReadyWait : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMinimumMs = 4000;
  static constexpr qint64 kMaximumMs = 600000;
  static constexpr int kSliceMs = 100;

  // needRepair: the record-file repair must end too (account mode).
  QVServiceReadyWait(QVStartupClock& clock, bool needRepair, QObject* parent = nullptr);

  // True when ready in time.
  bool wait();
  bool isReady() const { return m_loaded && (m_repaired || !m_needRepair); }

 public slots:
  void servicesLoaded();
  void repairFinished();

 private:
  QVStartupClock& m_clock;
  qint64 m_start;
  bool m_needRepair;
  bool m_loaded = false;
  bool m_repaired = false;
};
