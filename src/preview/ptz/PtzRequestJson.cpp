/*
 * Translates operation numbers into the operation texts of the device's JSON requests and leaves
 * building the JSON to devrequest.
 */
#include "preview/ptz/PtzRequestJson.h"

#include "wrapper/qt/DevRequests.h"

namespace ptzjson {
namespace {

// Type n is at index n - 1. The first nine follow ptzdisc::Direction, so kRight (3) finds "right"
// at index 2; reordering either one breaks the match.
const char* const kNormal[] = {"up",         "up right",  "right",      "down right", "auto scan",
                               "down",       "down left", "left",       "up left",    "zoom in",
                               "zoom out",   "focus near", "focus far", "iris open",  "iris close"};

}  // namespace

const char* normalOperation(int type) {
  if (type < 1 || type > 15) return nullptr;
  return kNormal[type - 1];
}

QByteArray normal(quint64 channel, int type, bool start, int speed) {
  const char* operation = normalOperation(type);
  if (operation == nullptr) return QByteArray();
  return devrequest::ptzNormal(qint64(channel), QLatin1String(operation), start, speed).compact();
}

QByteArray preset(quint64 channel, int row, int type) {
  QString operation;
  // The numbers equal kPresetSet, kPresetClear and kPresetCall, which QVPreviewPtz compares with
  // the same type, so both places must change together.
  switch (type) {
    case 16: operation = QStringLiteral("set"); break;
    case 17: operation = QStringLiteral("clear"); break;
    case 18: operation = QStringLiteral("call"); break;
    default: return QByteArray();
  }
  return devrequest::ptzPreset(qint64(channel), operation, row).compact();
}

QByteArray cruise(quint64 channel, int intervals, bool start, int speed) {
  return devrequest::ptzCruise(qint64(channel), intervals, start, speed).compact();
}

}  // namespace ptzjson
