/*
 * Maps the parts of the Local Playback page to fixed screen points and reads its calendar and time
 * line back from screenshot pixels. openPage goes by the home page to a tree opened down to its
 * channels; the other functions keep no state and just compute a place or examine the image they
 * are given, so a changed page layout means changed numbers here.
 */
#include "app/journeys/LocalPlaybackRoad.h"

#include <QColor>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/qt/Journey.h"

namespace qvtest {
namespace lp {

QPoint treeRow(int n) { return QPoint(70, 79 + 26 * n); }
QPoint treeExpander(int n) { return QPoint(14 + 21 * n, 79 + 26 * n); }
QPoint channelBox(int n) { return QPoint(74, 131 + 26 * n); }
QPoint channelName(int n) { return QPoint(180, 131 + 26 * n); }

// dayOfWeek counts Monday as 1 and Sunday as 7, so a month that starts on a Sunday has its day 1
// in cell 7, the start of the second row. With the 1st on a Wednesday, the 15th is cell 15 + 3 - 1
// = 17: column 3, row 2, centre (194, 922).
QRect calendarCell(const QDate& day) {
  const int cell = day.day() + QDate(day.year(), day.month(), 1).dayOfWeek() - 1;
  const QPoint centre(29 + (cell % 7) * 331 / 6, 870 + (cell / 7) * 26);
  return QRect(centre - QPoint(27, 12), QSize(55, 25));
}

bool dayMarked(const QImage& screen, const QRect& cell) {
  int orange = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) orange += Journey::near(screen.pixel(x, y), QColor(255, 85, 0), 30);
  return orange >= 6;
}

QPoint searchButton() { return QPoint(195, 1035); }
QPoint playAllButton() { return QPoint(1009, 877); }
QPoint restingPointer() { return QPoint(1300, 1065); }

QRect windowPicture(int n) {
  return QRect(QPoint(n % 2 == 0 ? 393 : 1156, n < 2 ? 86 : 479), QSize(755, 365));
}

QPoint zoomFinerButton() { return QPoint(1883, 933); }
QPoint laterButton() { return QPoint(1860, 933); }
int rowY(int n) { return 958 + 25 * n; }

bool recordedAt(const QImage& screen, int row, int x) {
  const QColor c = screen.pixelColor(x, rowY(row) + 6);
  return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}

bool rowHasRecording(const QImage& screen, int row) {
  for (int x = kScaleLeft; x < 1915; ++x)
    if (recordedAt(screen, row, x)) return true;
  return false;
}

// The result has one entry per row, so an index in it is the row's number. Two dark pixels, 5
// apart down the row, must agree, so a lone dark spot is not taken for the line; the leftmost
// match wins.
QList<int> pointers(const QImage& screen, int rows) {
  QList<int> xs;
  for (int r = 0; r < rows; ++r) {
    int found = -1;
    for (int x = kScaleLeft; x < 1915 && found < 0; ++x)
      if (qGray(screen.pixel(x, rowY(r))) < 40 && qGray(screen.pixel(x, rowY(r) + 5)) < 40) found = x;
    xs << found;
  }
  return xs;
}

QString openPage(Journey& journey, int lastChannel, int firstStep, int deadlineMs) {
  const auto step = [firstStep](int n, const char* name) {
    return QStringLiteral("%1_%2").arg(firstStep + n, 2, 10, QLatin1Char('0')).arg(QLatin1String(name));
  };
  const QString opened = road::openFromHome(journey, road::HomeTile::LocalPlayback, step(0, "home"),
                                            step(1, "local_playback_page"), deadlineMs, [](const QImage& screen) {
                                              return !road::homePageShown(screen) && road::rowHasText(screen, treeRow(0));
                                            });
  if (!opened.isEmpty()) return opened;
  // The device's group has a row to expand only after the top group is open, hence the order. A
  // group that is already open is not clicked, which would close it.
  if (!road::clickUntil(journey, treeExpander(0), step(2, "group_in_tree"),
                        [](const QImage& screen) { return road::rowHasText(screen, treeRow(1)); }, deadlineMs))
    return QStringLiteral("no device group in the tree");
  if (!road::clickUntil(journey, treeExpander(1), step(3, "channels_in_tree"),
                        [lastChannel](const QImage& screen) {
                          return road::rowHasText(screen, channelName(0)) &&
                                 road::rowHasText(screen, channelName(lastChannel));
                        },
                        deadlineMs))
    return QStringLiteral("the device's channels are not in the tree");
  return {};
}

}  // namespace lp
}  // namespace qvtest
