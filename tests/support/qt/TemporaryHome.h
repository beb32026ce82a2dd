// A user home of its own for a test program: HOME and the XDG config, data
// and cache homes point into a fresh temporary folder, so settings, databases and
// the user's folders never touch the real ones. Make it before the first
// settings access; it lives as long as the program.
#pragma once

#include <QString>

#include "support/TempDir.h"

namespace qvtest {

struct TemporaryHome {
  TemporaryHome();
  TempDir dir;
  QString root;
  QString configHome;  // XDG_CONFIG_HOME
  QString dataHome;    // XDG_DATA_HOME
  QString cacheHome;   // XDG_CACHE_HOME (the face alarm cache)
};

}  // namespace qvtest
