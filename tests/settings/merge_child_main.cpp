// Runs one database merge in a process of its own, so that a test can kill it
// halfway: qv_merge_child <current database> <backed-up database>.
// Exit code 0 when the merge answered true, 1 when false.
#include <QCoreApplication>
#include <QString>

#include "settings/CMergerCfgAndDatabase.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  return CMergerCfgAndDatabase::MergerDatabase(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), true)
             ? 0
             : 1;
}
