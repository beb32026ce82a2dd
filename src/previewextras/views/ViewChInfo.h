// The saved view's record of one window's channel: the channel's
// TGroupChannel ID and the stream it plays there (0 main, 1 sub, 2 mobile).
#pragma once

#include <QtGlobal>

struct ViewChInfo {
  qint64 ChID = 0;
  int ViewChStream = 0;
};
