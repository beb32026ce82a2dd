/*
 * Starts a simulator from a built-up configuration text and gives a test its fixed screen places
 * and its probes of grabbed screens. The places are absolute pixels, so they hold only for the
 * screen size and page layout they were read from. The probes keep no state: quadrantsAcross turns
 * sampled pixels into quadrant numbers, panoramaShown judges their order, and circleShown samples
 * a ring of its own.
 */
#include "app/journeys/FisheyeRoad.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include "devsim/DevSimFisheye.h"

namespace qvtest {
namespace fisheye {

std::unique_ptr<devsim::DevSimServer> startSim(const QDate& day, std::string& error) {
  // Square pictures keep the fisheye circle round, whichever stream plays;
  // a key frame every second.
  const std::string date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  const std::string config =
      "[device]\ntype = 6\nname = Road\nchannels = " + std::to_string(kChannels) +
      "\n[main]\nwidth = 480\nheight = 480\nfps = 10\ngop = 10\nbitrate_kbps = 1500\n"
      "[sub]\nwidth = 480\nheight = 480\nfps = 10\ngop = 10\nbitrate_kbps = 1500\n"
      "[channel " + std::to_string(kChannel) + "]\nfisheye = 1\n"
      "[records]\nrecording = " + std::to_string(kChannel) + " " + date + " 00:00:05 86000 1\n"
      "[user admin]\npassword = devsim\nadmin = 1\n";
  return devsim::StartDevSimFromText(config, "127.0.0.1", 900000, error);
}

// Read from screenshots of the program on the 1920 x 1080 screen.
namespace pb {
QPoint topGroupExpander() { return QPoint(18, 107); }
QPoint groupExpander() { return QPoint(38, 132); }
QPoint groupRow() { return QPoint(110, 131); }
QPoint channelName(int n) { return QPoint(210, 155 + 23 * n); }
QRect channelBox(int n) { return QRect(QPoint(71, 151 + 23 * n), QSize(15, 15)); }
QPoint searchButton() { return QPoint(195, 1031); }
QPoint playButton() { return QPoint(490, 868); }
QPoint fisheyeButton() { return QPoint(1178, 868); }
QRect windowPicture() { return QRect(QPoint(398, 84), QPoint(1149, 447)); }
QPoint restingPointer() { return QPoint(1300, 1065); }
bool recordedAt(const QImage& screen, const QTime& t) {
  // Read 4 pixels below the row's middle; green must lead both other colours by more than 40, so
  // white, grey and black fail.
  const QColor c = screen.pixelColor(rowAt(t) + QPoint(0, 4));
  return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}
int pointerX(const QImage& screen) {
  const int y = rowAt(QTime(0, 0)).y();
  // The leftmost column dark at both heights wins, so a dark spot at one height alone is passed
  // over.
  for (int x = kScaleLeft; x < kScaleLeft + kDayWidth; ++x)
    if (qGray(screen.pixel(x, y)) < 60 && qGray(screen.pixel(x, y + 5)) < 60) return x;
  return -1;
}
// Whole seconds are scaled and rounded down: noon gives 517 + 43200 * 1308 / 86400 = 1171. One
// pixel covers about 66 seconds, so closer times can share an x.
QPoint rowAt(const QTime& t) { return QPoint(kScaleLeft + int(t.msecsSinceStartOfDay() / 1000 * kDayWidth / 86400.0), 948); }
}  // namespace pb
namespace win {
QRect picture() { return QRect(QPoint(404, 93), QPoint(1895, 890)); }
// Index 6 is column 0 of row 2, at (108, 278).
QPoint modeButton(int index) { return QPoint(108 + 99 * (index % 3), 160 + 59 * (index / 3)); }
QPoint fisheyeButton() { return QPoint(1428, 927); }
}  // namespace win
namespace lpage {
QPoint playAllButton() { return QPoint(990, 877); }
QPoint fisheyeButton() { return QPoint(1099, 877); }
QRect picture() { return QRect(QPoint(392, 88), QPoint(1910, 911)); }
QPoint modeButton(int index) { return QPoint(95 + 101 * (index % 3), 148 + 59 * (index / 3)); }
QPoint closeButton() { return QPoint(1271, 947); }
}  // namespace lpage

std::vector<int> quadrantsAcross(const QImage& screen, const QRect& area) {
  std::vector<int> out;
  const int y = area.top() + int(0.4 * area.height());
  for (int i = 0; i < 4; ++i) {
    // The middles of four equal strips: a width of 1492 from x 404 gives 590 for the first and
    // 1709 for the last.
    const int x = area.left() + area.width() * (2 * i + 1) / 8;
    const QRgb p = screen.pixel(x, y);
    out.push_back(devsim::NearestFisheyeQuadrant(qRed(p), qGreen(p), qBlue(p)));
  }
  return out;
}

bool panoramaShown(const QImage& screen, const QRect& area) {
  const std::vector<int> q = quadrantsAcross(screen, area);
  // Needed before the order check, where -1 followed by 0 would pass as a step.
  if (std::count(q.begin(), q.end(), -1) > 0) return false;
  for (size_t i = 1; i < q.size(); ++i)
    if (q[i] != (q[i - 1] + 1) % 4) return false;
  return true;
}

bool circleShown(const QImage& screen, const QRect& area) {
  // The circle, stretched to the area: its corners black, and points on a
  // ring about the middle in the quadrant colours.
  const QRgb corner = screen.pixel(area.left() + area.width() / 20, area.top() + area.height() / 20);
  if (qRed(corner) + qGreen(corner) + qBlue(corner) > 60) return false;
  bool seen[4] = {};
  for (int i = 0; i < 16; ++i) {
    // Steps of 22.5 degrees from 11.25 keep the points off the vertical and horizontal axes.
    const double angle = (i + 0.5) * 3.14159265 / 8;
    const QPoint p = area.center() + QPoint(int(0.3 * area.width() * std::sin(angle)),
                                            int(-0.3 * area.height() * std::cos(angle)));
    const QRgb c = screen.pixel(p);
    const int q = devsim::NearestFisheyeQuadrant(qRed(c), qGreen(c), qBlue(c));
    // A point of no quadrant colour gives -1, which must not index the array.
    if (q >= 0) seen[q] = true;
  }
  return std::count(std::begin(seen), std::end(seen), true) >= 3;
}

}  // namespace fisheye
}  // namespace qvtest
