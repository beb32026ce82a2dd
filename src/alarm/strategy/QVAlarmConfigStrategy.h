// A named alarm strategy (a TAlarmConfigStrategy row).
#pragma once

#include <QString>
#include <QtGlobal>

struct QVAlarmConfigStrategy {
  quint64 ID = 0;  // 0 until stored
  QString Name;
};
