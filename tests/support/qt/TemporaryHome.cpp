/*
 * Derives the home folders from one temporary root and sets them in the process environment, which
 * child processes started later inherit by default.
 */
#include "support/qt/TemporaryHome.h"

#include <QtGlobal>

namespace qvtest {

TemporaryHome::TemporaryHome()
    : root(QString::fromStdString(dir.path().string())),
      configHome(root + QStringLiteral("/config")),
      dataHome(root + QStringLiteral("/data")),
      cacheHome(root + QStringLiteral("/cache")) {
  qputenv("HOME", root.toUtf8());
  qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
  qputenv("XDG_DATA_HOME", dataHome.toUtf8());
  qputenv("XDG_CACHE_HOME", cacheHome.toUtf8());
}

}  // namespace qvtest
