// The paths handed out for new files in this process, the latest few
// thousand. A writer may create its file well after it got its name (a
// recording starts its file with its first key frame), so a path handed out
// counts as taken even while nothing lies there yet. Thread-safe.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <mutex>

class QVIssuedFileNames {
 public:
  static constexpr int kRemembered = 4096;

  static QVIssuedFileNames& instance();

  // Takes all the paths when none of them exists or was taken before; false
  // (nothing taken) otherwise.
  bool claim(const QStringList& paths);
  // Forgets every path handed out (tests).
  void clear();

 private:
  std::mutex m_mutex;
  QSet<QString> m_taken;
  std::deque<QString> m_order;  // oldest first
};
