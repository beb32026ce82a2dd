// The icons of channel, group and colour states that the trees, lists and
// maps show, made once from the skin pictures (build, at start-up when the
// services are made) and handed out by state. Null icons before build. Main
// thread only.
#pragma once

#include <QIcon>

class QVStateIcons {
 public:
  // Every icon of the set; dome ("Ball") cameras have their own channel icons.
  enum Icon {
    ChOnline,
    ChOffline,
    ChAlarm,
    ChSleep,
    ChOnlinePlay,
    ChOfflinePlay,
    ChAlarmPlay,
    BallChOnline,
    BallChOffline,
    BallChAlarm,
    BallChSleep,
    BallChOnlinePlay,
    BallChOfflinePlay,
    BallChAlarmPlay,
    GrpOnline,
    GrpOffline,
    GrpAlarm,
    ChLocalRecOnline,
    ChLocalRecOffline,
    BallChLocalRecOnline,
    BallChLocalRecOffline,
    ChOnlineMap,
    ChOfflineMap,
    BallChOnlineMap,
    BallChOfflineMap,
    RedColour,
    GreenColour,
    GrayColour,
    BlackColour,
    YellowColour,
    BlueColour,
    WhiteColour,
    IconCount
  };

  // Makes every icon from its skin picture; later calls keep the first set.
  static void build();

  // The icon itself (its cache key stays the same for the process).
  static QIcon icon(Icon which);
  // Channel state 0 offline, 1 online, 2 online playing, 3 offline playing,
  // 4 alarm, 6 sleep, 7/8 local record on/offline, 9/10 on a map on/offline,
  // any other value alarm while playing; dome non-zero: the dome set.
  static QIcon channel(int status, int dome);
  // The plain online or offline icon of a channel.
  static QIcon channelOnline(bool online, int dome);
  // Group state 0 online, 1 offline, other values alarm.
  static QIcon group(int status);
  // 1 green, 2 gray, 3 black, 4 yellow, 5 blue, 6 white, other values red.
  static QIcon colour(int colour);
};
