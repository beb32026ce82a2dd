// The worker object of qvFileOpt: lives in its thread and runs the jobs.
#pragma once

#include <QObject>

#include "app/startup/qvFileOpt.h"

class qvFileWork : public QObject {
  Q_OBJECT

 public slots:
  void recvFileOpt(fileCallback job);
};
