/*
 * Maps a speed code to the name of its skin picture through a table indexed by code minus one:
 * code 5 reads entry 4, the normal speed, and code 6 entry 5, "playback/faster_2".
 */
#include "localplayback/playback/LocalSpeedPictures.h"

QString localSpeedPicture(int code, bool singleFrame) {
  static const char* const kPictures[] = {"playback/slower_16", "playback/slower_8", "playback/slower_4",
                                          "playback/slower_2",  "playback/faster_nor", "playback/faster_2",
                                          "playback/faster_4",  "playback/faster_8",  "playback/faster_16"};
  if (code == 10 && singleFrame) return QStringLiteral("playback/Single");
  return QLatin1String(code >= 1 && code <= 9 ? kPictures[code - 1] : "playback/faster_nor");
}
