// The window-state file ("statusConfig.ini") moved into a temporary folder
// for the life of the object, and put back where it was afterwards.
#pragma once

#include <QString>

#include "settings/GlobalArg.h"
#include "support/TempDir.h"

namespace qvtest {

class ScopedStatusFile {
 public:
  ScopedStatusFile() : m_previous(*GlobalArg::statusConfigPath()) {
    *GlobalArg::statusConfigPath() = QString::fromStdString(m_dir.file("statusConfig.ini"));
  }
  ~ScopedStatusFile() { *GlobalArg::statusConfigPath() = m_previous; }
  ScopedStatusFile(const ScopedStatusFile&) = delete;
  ScopedStatusFile& operator=(const ScopedStatusFile&) = delete;

  bool ok() const { return m_dir.ok(); }

 private:
  TempDir m_dir;
  QString m_previous;
};

}  // namespace qvtest
