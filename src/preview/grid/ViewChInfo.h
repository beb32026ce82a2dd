// The saved view's record of one window's channel: the channel's
// TGroupChannel ID and the stream it played.
#pragma once

#include <QtGlobal>

struct ViewChInfo {
  qint64 ChID = 0;
  int ViewChStream = 0;
};
