/*
 * Maps object and alarm kinds to picture names and loads those pictures through Qt's pixmap cache.
 * The full path is the cache key. An unknown kind yields an empty name, for which pixmap returns a
 * null picture without touching the cache or the disk.
 */
#include "emap/canvas/QVEmapPictures.h"

#include <QPixmapCache>

#include "core/services/QVResourcePaths.h"

QString QVEmapPictures::path(const QString& name) { return pngResUrl(name, PngSuffix::Append); }

QPixmap QVEmapPictures::pixmap(const QString& name) {
  if (name.isEmpty()) return {};
  const QString file = path(name);
  QPixmap picture;
  if (QPixmapCache::find(file, &picture)) return picture;
  // Only a successful load is cached, so a missing picture is looked for on disk again at each
  // call.
  if (picture.load(file)) QPixmapCache::insert(file, picture);
  return picture;
}

QString QVEmapPictures::objectIconName(int type, int picType) {
  if (type == 1) return QStringLiteral("emap/emap-hot-region");
  if (type == 0) return picType != 0 ? QStringLiteral("emap/emap-hotspot_ball") : QStringLiteral("emap/emap-hotspot");
  return {};
}

QString QVEmapPictures::alarmIconName(int alarmKind) {
  switch (alarmKind) {
    case 0: return QStringLiteral("emap/emap-alarm-motion");
    case 1: return QStringLiteral("emap/emap-alarm-io");
    case 4: return QStringLiteral("emap/emap-alarm-intelligent");
    case 8: return QStringLiteral("emap/emap-alarm-PIR");
    case 9: return QStringLiteral("emap/emap-alarm-covered");
    default: return {};
  }
}
