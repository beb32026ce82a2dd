// A local record path as the record path list holds it, and the operator's
// editable copy of it shown in the record path table. Sizes are MiB.
#pragma once

#include <QString>
#include <QtGlobal>

enum SavePathStatus : int {
  SAVE_PATH_OFF = 0,
  SAVE_PATH_USABLE = 1,
  SAVE_PATH_CURRENT = 2,
  SAVE_PATH_WATCHED = 3,
};

struct SavePathInfo {
  QString Filepath;
  quint64 totalSize = 0;
  quint64 freeSize = 0;
  // The path is full when its free space is at or below this.
  quint64 reservedSize = 0;
  // The reserve in GiB as shown and edited ("3.000").
  QString retainSize;
  // The path lies on the root file system (its reserve is at least 3 GiB).
  bool onRootVolume = false;
  int status = SAVE_PATH_OFF;
  // 1: free space above the reserve when last measured; 0: not; 2: the
  // default folder made without room above its reserve.
  int hasSpace = 0;
};

struct SavePathRow {
  QString Filepath;
  quint64 totalSize = 0;
  quint64 freeSize = 0;
  quint64 reservedSize = 0;
  int isCurrent = 0;
  int checkState = 0;  // Qt::CheckState
  bool onRootVolume = false;
  QString retainSize;
};
