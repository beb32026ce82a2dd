#include "core/services/QVEmapAlarmFeed.h"

QVEmapAlarmFeed* QVEmapAlarmFeed::instance() {
  // Never freed: e-map canvases may outlive the application object's end.
  static QVEmapAlarmFeed* feed = new QVEmapAlarmFeed();
  return feed;
}
