// The home page's tiles on the real program, for the journeys: where each
// tile is on the 1920 x 1080 screen of the main window, and the step every
// journey takes to a page: the home page from its tab, then the page from
// its tile. The step is bounded by the deadline; an empty result is
// success, else what failed.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>

#include "support/qt/Journey.h"

namespace qvtest {
namespace road {

enum class HomeTile {
  LiveView,
  RemotePlayback,
  LocalPlayback,
  Log,
  FileManagement,
  Face,
  DeviceManagement,
  AlarmLinkage,
  Tour,
  LocalRecord,
};
QPoint homeTile(HomeTile tile);

// The home page from its tab (its screenshot homeStep), then the tile
// clicked and the screen waited for until it shows what `shown` looks for
// (its screenshot pageStep); without `shown`, until the title bar's tabs
// are no longer the home page's (the tile opened its page's tab).
QString openFromHome(Journey& journey, HomeTile tile, const QString& homeStep, const QString& pageStep,
                     int deadlineMs, const std::function<bool(const QImage&)>& shown = {});

}  // namespace road
}  // namespace qvtest
