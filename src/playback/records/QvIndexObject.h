// The holder of the selected playback window: the playback page inherits it
// and hands it to its windows, which write themselves into it when they are
// selected and read it to know whether they are.
#pragma once

class QObject;

class QvIndexObject {
 public:
  QObject* m_pSelWnd = nullptr;
};
