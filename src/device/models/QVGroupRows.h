// Groups and group channels as the start-up loads read them on the database
// thread; the tree model turns them into nodes on the main thread.
#pragma once

#include <QList>
#include <QString>

struct QVGroupRow {
  quint64 id = 0;
  quint64 parentId = 0;
  QString name;
};

struct QVChannelRow {
  quint64 id = 0;
  QString name;
  quint64 groupId = 0;
  quint64 deviceId = 0;
  quint64 no = 0;
  quint64 streamType = 0;
  qint32 reserve2 = 0;
};
