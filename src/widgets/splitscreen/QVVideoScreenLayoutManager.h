// The process-wide owner of the twenty built-in split-screen layouts, shared
// by every multi-window screen and never changed after construction. A
// layout's index is its position among the manager's children.
#pragma once

#include <QObject>

class QVVideoScreenLayout;

class QVVideoScreenLayoutManager : public QObject {
  Q_OBJECT

 public:
  // Created on first use (from any thread); null once the process-exit
  // handling has destroyed it.
  static QVVideoScreenLayoutManager* instance();

  // 20.
  int count() const;
  // index in 0 .. count() - 1; callers with an outside index check it first.
  QVVideoScreenLayout* getLayout(int index) const;

  // Destroys the manager; registered to run at process exit.
  static void destroyInstance();

 private:
  explicit QVVideoScreenLayoutManager(QObject* parent = nullptr);
};
