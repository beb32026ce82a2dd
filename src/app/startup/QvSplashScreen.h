// The start-up splash of account mode: the splash picture with a looping
// loading animation and a progress line: while the alarm log's indexes are
// built, their percent (text 4980); while the local record files are
// repaired, "file n of m" (text 1163).
#pragma once

#include <QSplashScreen>
#include <QString>

class QLabel;
class QMovie;

class QvSplashScreen : public QSplashScreen {
  Q_OBJECT

 public:
  explicit QvSplashScreen(QWidget* parent = nullptr);
  ~QvSplashScreen() override;

  // What the tests read.
  QString progressText() const;
  bool progressVisible() const;
  QMovie* animation() const { return m_pMovie; }

 public slots:
  void updateRepairLocalRecFiles(int total);
  void updateCurRepairLocalRecFile(int current);
  // The log's index build: its whole percent done; 100 hides the line.
  void updateLogTablesProgress(int percent);

 private:
  int m_nTotal = 0;
  QString m_strFormat;
  QMovie* m_pMovie = nullptr;
  QLabel* m_pMovieLabel = nullptr;
  QLabel* m_pProgress = nullptr;
};
