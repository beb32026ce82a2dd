#include "face/journeys/FaceRoad.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimConfig.h"
#include "devsim/DevSimAlarmChannels.h"
#include "devsim/DevSimFaceLibrary.h"
#include "devsim/DevSimServices.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace road {
namespace {

const QColor kDevTitle(0x9e, 0xb2, 0xc0);     // the face device page's title
const QColor kDevTileBorder(0xbd, 0xd8, 0xe9);  // a device tile's border
const QColor kDevTileHover(0x33, 0x6e, 0xd3);   // ... under the mouse

QColor channelColour(int channel) {
  const devsim::Rgb rgb = devsim::DefaultChannelColour(uint32_t(channel));
  return QColor(rgb.r, rgb.g, rgb.b);
}

}  // namespace

double shareNear(const QImage& screen, const QRect& rect, const QColor& colour, int tolerance) {
  int near = 0, all = 0;
  for (int y = rect.top(); y <= rect.bottom(); y += 2)
    for (int x = rect.left(); x <= rect.right(); x += 2) {
      ++all;
      if (Journey::near(screen.pixel(x, y), colour, tolerance)) ++near;
    }
  return all ? double(near) / all : 0.0;
}

// The bounding box of the pixels of the colour in the rectangle.
QRect boxOf(const QImage& screen, const QRect& area, const QColor& colour) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Journey::near(screen.pixel(x, y), colour, 4)) box |= QRect(x, y, 1, 1);
  return box;
}

// The screen waited for until two grabs a moment apart are alike (a slide
// or a fill has ended).
bool waitSettled(Journey& journey, const QString& step, int deadlineMs) {
  QImage last = journey.grab();
  return journey.waitForScreen(step, [&](const QImage& screen) {
    const bool same = screen == last;
    last = screen;
    return same;
  }, deadlineMs);
}

namespace {

bool devicePageShown(const QImage& screen) { return shareNear(screen, QRect(20, 72, 600, 30), kDevTitle, 6) > 0.8; }

QList<QJsonObject> faceTexts(const devsim::DevSimServer& sim, size_t since) {
  const std::vector<std::string> texts = const_cast<devsim::DevSimServer&>(sim).Services().Alarms().TextsReceived();
  QList<QJsonObject> out;
  for (size_t i = since; i < texts.size(); ++i)
    out << QJsonDocument::fromJson(QByteArray::fromStdString(texts[i])).object();
  return out;
}

}  // namespace

std::string faceSimConfig() {
  // Face operations only (bit 7): no face alarms pop up over the pages.
  return roadSimConfig(kFaceChannels) + "[devinfo]\nu32@552 = 128\n";
}

std::string faceSimConfigWithGroups() {
  // Face alarms too (bit 6): the client asks such a device for its face
  // groups when the face channel comes up.
  return roadSimConfig(kFaceChannels) + "[devinfo]\nu32@552 = 192\n";
}

std::string faceSimConfigWithRecordings() {
  // The library's snapshots of today lie in its first hour (UTC).
  const QString today = QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyy-MM-dd"));
  return faceSimConfig() + "[records]\ndays = " + today.toStdString() + "\nschedule = 00:00:00+3600/1\n";
}

std::string faceAlarmSimConfig() { return roadSimConfig(kFaceChannels) + "[devinfo]\nu32@552 = 192\n"; }

QString openDeviceFacePage(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs) {
  if (!journey.start(BuildPath("QVCLIENT"), {}, {QStringLiteral("TZ=UTC")})) return QStringLiteral("qvclient did not start");
  QString why = reachMainWindow(journey, sim, deadlineMs);
  if (!why.isEmpty()) return why;
  why = openFromHome(journey, HomeTile::Face, QStringLiteral("02_home_page"), QStringLiteral("03_face_devices"),
                     deadlineMs, [](const QImage& screen) {
                       const QRect tiles(0, 115, 1920, 500);
                       return devicePageShown(screen) && !boxOf(screen, tiles, kDevTileBorder).isEmpty();
                     });
  if (!why.isEmpty()) return why;
  QRect tile;
  const QRect area(0, 115, 1920, 500);
  // The device's tile is enabled once the device has logged in.
  if (!journey.waitForScreen(QStringLiteral("03b_device_tile"), [&](const QImage& screen) {
        tile = boxOf(screen, area, kDevTileBorder);
        return tile.width() > 100 && tile.height() > 80;
      }, deadlineMs))
    return QStringLiteral("no device tile");
  // Two clicks in a row make the double click.
  if (!journey.click(tile.center()) || !journey.click(tile.center())) return QStringLiteral("no double click");
  // The slide has ended on the face page when no part of the tiles' title
  // shows any more.
  if (!journey.waitForScreen(QStringLiteral("04_face_page"), [](const QImage& screen) {
        return shareNear(screen, QRect(8, 72, 1900, 30), kDevTitle, 6) < 0.01;
      }, deadlineMs))
    return QStringLiteral("the double click did not open the face page");
  if (!waitSettled(journey, QStringLiteral("04b_face_page_settled"), deadlineMs))
    return QStringLiteral("the face page does not settle");
  return {};
}

// Read from screenshots of the program on the 1920 x 1080 screen. The
// paging bar centres itself: Next moves with the page label's width.
QPoint faceSearchButton() { return QPoint(498, 665); }
QPoint faceNextButton() { return QPoint(1362, 1031); }
QPoint faceAddButton() { return QPoint(107, 203); }
// The picture source dialog's second button, the device's pictures.
QPoint sourceDeviceButton() { return QPoint(949, 533); }
// In the device picture picker (1024 x 728 inside its frame, centred): the
// grid's first rows, the check box of a tile of the first row (from 0), OK.
QRect pickerGridRect() { return QRect(660, 230, 620, 300); }
QPoint pickerTileCheckBox(int column) { return QPoint(799 + 162 * column, 211); }
QPoint pickerOkButton() { return QPoint(1311, 861); }
QPoint faceReturnButton() { return QPoint(82, 1031); }
QPoint faceManualCompareButton() { return QPoint(612, 1031); }
QPoint faceObjectModeButton() { return QPoint(372, 96); }
QPoint faceObjectSearchButton() { return QPoint(458, 237); }
QPoint eventFullScreenButton() { return QPoint(537, 998); }
// The text of the details' last field, the object's type.
QRect objectTypeField() { return QRect(18, 552, 140, 18); }
// The middle of the details' picture, right of the fields.
QRect objectPictureRect() { return QRect(200, 390, 300, 180); }
// The title bar of the full-screen dialog (centred), and its colour.
QRect fullScreenTitle() { return QRect(600, 106, 700, 16); }
const QColor kDialogTitle(15, 76, 178);
// The middle of the full-screen dialog's picture.
QRect fullScreenPicture() { return QRect(850, 300, 400, 300); }
QRect eventPlayerRect() { return QRect(10, 690, 536, 290); }
QRect compareListRect() { return QRect(10, 220, 536, 420); }
QRect resultGridRect() { return QRect(556, 67, 1354, 946); }
// Seven tiles a row; the fifth row shows only the top of its pictures.
constexpr int kTileColumns = 7;
QRect resultTilePicture(int column, int row) {
  const QRect picture(564 + 170 * column, 111 + 224 * row, 155, 149);
  return row < 4 ? picture.adjusted(6, 6, -6, -6) : QRect(picture.left() + 6, 1007, 143, 5);
}
QRect resultTileBottom(int column, int row) { return QRect(650 + 170 * column, 262 + 224 * row, 70, 24); }

bool tileShowsChannel(const QImage& screen, int index, int channel) {
  return shareNear(screen, resultTilePicture(index % kTileColumns, index / kTileColumns), channelColour(channel), 40) >
         0.4;
}

int resultTilesShown(const QImage& screen) {
  int tiles = 0;
  for (int i = 0; i < 5 * kTileColumns; ++i)
    for (int ch = 0; ch < kFaceChannels; ++ch)
      if (tileShowsChannel(screen, i, ch)) {
        ++tiles;
        break;
      }
  return tiles;
}

bool similaritiesShown(const QImage& screen) {
  // The similarity sits at the right of a tile's bottom row; dark text.
  int withText = 0;
  for (int i = 0; i < kTileColumns; ++i)
    if (shareNear(screen, resultTileBottom(i, 0), Qt::black, 90) > 0.01) ++withText;
  return withText == kTileColumns;
}

// Waits until the grid differs from `before` and settles, then counts.
FaceSearchShown waitForGrid(Journey& journey, const QImage& before, const QElapsedTimer& clicked, const char* step,
                            int deadlineMs) {
  FaceSearchShown out;
  if (!journey.waitForScreen(QLatin1String(step), [&](const QImage& screen) {
        const bool shown = screen.copy(resultGridRect()) != before && resultTilesShown(screen) >= kTileColumns;
        if (shown && out.shownMs < 0) out.shownMs = clicked.nsecsElapsed() / 1e6;
        return shown;
      }, deadlineMs))
    out.error = QStringLiteral("the grid did not change");
  else if (!waitSettled(journey, QLatin1String(step) + QStringLiteral("_settled"), deadlineMs))
    out.error = QStringLiteral("the grid does not settle");
  out.tiles = resultTilesShown(journey.grab());
  return out;
}

FaceSearchShown searchFaces(Journey& journey, const char* step, int deadlineMs) {
  const QImage before = journey.grab().copy(resultGridRect());
  QElapsedTimer clicked;
  clicked.start();
  if (!journey.click(faceSearchButton())) return {QStringLiteral("no click on Search"), 0};
  return waitForGrid(journey, before, clicked, step, deadlineMs);
}

FaceSearchShown nextPage(Journey& journey, const char* step, int deadlineMs) {
  const QImage before = journey.grab().copy(resultGridRect());
  QElapsedTimer clicked;
  clicked.start();
  if (!journey.click(faceNextButton())) return {QStringLiteral("no click on Next"), 0};
  return waitForGrid(journey, before, clicked, step, deadlineMs);
}

QString clickTileForScene(Journey& journey, int index, int channel, const char* step, int deadlineMs) {
  if (!journey.click(resultTilePicture(index % kTileColumns, index / kTileColumns).center()))
    return QStringLiteral("no click on the tile");
  if (!journey.waitForScreen(QLatin1String(step), [&](const QImage& screen) {
        return shareNear(screen, eventPlayerRect(), channelColour(channel), 40) > 0.25;
      }, deadlineMs))
    return QStringLiteral("the event player does not show the tile's scene");
  return {};
}

FaceSearchShown quickCompareTile(Journey& journey, int index, const char* step, int deadlineMs) {
  const QPoint at = resultTilePicture(index % kTileColumns, index / kTileColumns).center();
  const QImage before = journey.grab().copy(resultGridRect());
  if (!journey.click(at, 3)) return {QStringLiteral("no right click on the tile"), 0};
  // The menu opens two pixels right of and below the pointer.
  const QRect menu(at.x() + 2, at.y() + 2, 60, 20);
  if (!journey.waitForScreen(QLatin1String(step) + QStringLiteral("a_menu"), [&](const QImage& screen) {
        return screen.copy(menu) != before.copy(menu.translated(-resultGridRect().topLeft()));
      }, deadlineMs))
    return {QStringLiteral("no menu on the tile"), 0};
  QElapsedTimer clicked;
  clicked.start();
  if (!journey.click(at + QPoint(40, 14))) return {QStringLiteral("no click on the menu's item"), 0};
  return waitForGrid(journey, before, clicked, step, deadlineMs);
}

// The check box at the top right of a result tile.
QPoint resultTileCheckBox(int column, int row) { return QPoint(717 + 170 * column, 91 + 224 * row); }

FaceSearchShown manualCompareTiles(Journey& journey, const QList<int>& indexes, const char* step, int deadlineMs) {
  for (int index : indexes)
    if (!journey.click(resultTileCheckBox(index % kTileColumns, index / kTileColumns)))
      return {QStringLiteral("no click on a tile's check box"), 0};
  journey.screenshot(QLatin1String(step) + QStringLiteral("a_ticked"));
  const QImage before = journey.grab().copy(resultGridRect());
  QElapsedTimer clicked;
  clicked.start();
  if (!journey.click(faceManualCompareButton())) return {QStringLiteral("no click on Manual compare"), 0};
  return waitForGrid(journey, before, clicked, step, deadlineMs);
}

double compareListShare(const QImage& screen, int channel) {
  return shareNear(screen, compareListRect(), channelColour(channel), 40);
}

FaceSearchShown searchObjects(Journey& journey, const char* step, int deadlineMs) {
  if (!journey.click(faceObjectModeButton())) return {QStringLiteral("no click on object mode"), 0};
  journey.screenshot(QLatin1String(step) + QStringLiteral("a_object_mode"));
  const QImage before = journey.grab().copy(resultGridRect());
  QElapsedTimer clicked;
  clicked.start();
  if (!journey.click(faceObjectSearchButton())) return {QStringLiteral("no click on Search"), 0};
  return waitForGrid(journey, before, clicked, step, deadlineMs);
}

QString clickObjectForDetails(Journey& journey, int index, int channel, const char* step, int deadlineMs) {
  if (!journey.click(resultTilePicture(index % kTileColumns, index / kTileColumns).center()))
    return QStringLiteral("no click on the tile");
  if (!journey.waitForScreen(QLatin1String(step), [&](const QImage& screen) {
        return shareNear(screen, eventPlayerRect(), channelColour(channel), 40) > 0.25 &&
               shareNear(screen, objectTypeField(), Qt::black, 90) > 0.02;
      }, deadlineMs))
    return QStringLiteral("the details and the scene of the object do not show");
  // The details' own picture: the scene, in the channel's colour, not the
  // panel's empty ground.
  if (!journey.waitForScreen(QLatin1String(step) + QStringLiteral("_picture"), [&](const QImage& screen) {
        return shareNear(screen, objectPictureRect(), channelColour(channel), 40) > 0.4;
      }, deadlineMs))
    return QStringLiteral("the details do not show the object's picture");
  return {};
}

QString fullScreenPlays(Journey& journey, int channel, const char* step, int deadlineMs) {
  const QImage before = journey.grab();
  if (shareNear(before, fullScreenTitle(), kDialogTitle, 10) > 0.1) return QStringLiteral("a dialog's title shows already");
  if (shareNear(before, fullScreenPicture(), channelColour(channel), 40) > 0.1)
    return QStringLiteral("the channel's colour shows already where the dialog's picture will be");
  if (!journey.click(eventFullScreenButton())) return QStringLiteral("no click on Full Screen");
  if (!journey.waitForScreen(QLatin1String(step), [&](const QImage& screen) {
        return shareNear(screen, fullScreenTitle(), kDialogTitle, 10) > 0.8;
      }, deadlineMs))
    return QStringLiteral("no full-screen dialog");
  // The recording around the event plays: the channel's own colour, not a
  // black or another channel's picture.
  if (!journey.waitForScreen(QLatin1String(step) + QStringLiteral("_playing"), [&](const QImage& screen) {
        return shareNear(screen, fullScreenPicture(), channelColour(channel), 40) > 0.5;
      }, deadlineMs))
    return QStringLiteral("the full-screen dialog does not play the channel's recording");
  return {};
}

QString escapeFullScreen(Journey& journey, const char* step, int deadlineMs) {
  journey.key(QStringLiteral("Escape"));
  if (!journey.waitForScreen(QLatin1String(step), [&](const QImage& screen) {
        return shareNear(screen, fullScreenTitle(), kDialogTitle, 10) < 0.1;
      }, deadlineMs))
    return QStringLiteral("Escape did not end the full-screen dialog");
  return {};
}

QString addComparePicture(Journey& journey, const QString& file, const char* step, int deadlineMs) {
  const QImage before = journey.grab();
  if (!journey.click(faceAddButton())) return QStringLiteral("no click on the add button");
  // The picture source dialog (local files chosen, OK the default button).
  if (!journey.waitForScreen(QLatin1String(step) + QStringLiteral("a_source"), [&](const QImage& screen) {
        return screen.copy(500, 300, 900, 400) != before.copy(500, 300, 900, 400);
      }, deadlineMs))
    return QStringLiteral("no picture source dialog");
  const QImage source = journey.grab();
  journey.key(QStringLiteral("Return"));
  // The file dialog: its file name field has the focus.
  if (!journey.waitForScreen(QLatin1String(step) + QStringLiteral("b_files"), [&](const QImage& screen) {
        return screen.copy(300, 200, 1300, 700) != source.copy(300, 200, 1300, 700);
      }, deadlineMs))
    return QStringLiteral("no file dialog");
  waitSettled(journey, QLatin1String(step) + QStringLiteral("c_files_settled"), deadlineMs);
  journey.type(file);
  journey.screenshot(QLatin1String(step) + QStringLiteral("d_file_typed"));
  journey.key(QStringLiteral("Return"));
  if (!journey.waitForScreen(QLatin1String(step) + QStringLiteral("e_compare_list"), [&](const QImage& screen) {
        return shareNear(screen, compareListRect(), QColor(200, 60, 60), 30) > 0.01;
      }, deadlineMs))
    return QStringLiteral("the compare list does not show the picture");
  return {};
}

QString addPersonsFromDevice(Journey& journey, const QList<int>& tiles, const char* step, int deadlineMs) {
  const QString name = QLatin1String(step);
  const QImage before = journey.grab();
  if (!journey.click(faceAddButton())) return QStringLiteral("no click on the add button");
  if (!journey.waitForScreen(name + QStringLiteral("a_source"), [&](const QImage& screen) {
        return screen.copy(500, 300, 900, 400) != before.copy(500, 300, 900, 400);
      }, deadlineMs))
    return QStringLiteral("no picture source dialog");
  waitSettled(journey, name + QStringLiteral("b_source_settled"), deadlineMs);
  const QImage source = journey.grab();
  if (!journey.click(sourceDeviceButton())) return QStringLiteral("no click on the device's pictures");
  if (!journey.waitForScreen(name + QStringLiteral("c_picker"), [&](const QImage& screen) {
        return screen.copy(400, 200, 1100, 700) != source.copy(400, 200, 1100, 700);
      }, deadlineMs))
    return QStringLiteral("no device picture picker");
  // The first group's persons show (the simulator draws them in channel
  // 1's colour).
  if (!journey.waitForScreen(name + QStringLiteral("d_persons"), [&](const QImage& screen) {
        return shareNear(screen, pickerGridRect(), channelColour(0), 40) > 0.3;
      }, deadlineMs))
    return QStringLiteral("the picker shows no persons");
  waitSettled(journey, name + QStringLiteral("e_persons_settled"), deadlineMs);
  for (int tile : tiles)
    if (!journey.click(pickerTileCheckBox(tile))) return QStringLiteral("no click on a person's check box");
  journey.screenshot(name + QStringLiteral("f_ticked"));
  if (!journey.click(pickerOkButton())) return QStringLiteral("no click on OK");
  if (!journey.waitForScreen(name + QStringLiteral("g_compare_list"), [&](const QImage& screen) {
        return shareNear(screen, pickerGridRect(), channelColour(0), 40) < 0.01 &&
               shareNear(screen, compareListRect(), channelColour(0), 40) > 0.02;
      }, deadlineMs))
    return QStringLiteral("the picker did not close onto the persons in the compare list");
  if (!waitSettled(journey, name + QStringLiteral("h_settled"), deadlineMs))
    return QStringLiteral("the compare list does not settle");
  return {};
}

QString returnToTiles(Journey& journey, const char* step, int deadlineMs) {
  if (!journey.click(faceReturnButton())) return QStringLiteral("no click on Return");
  // The slide has ended when the title spans the page and the tile is back
  // in its place.
  if (!journey.waitForScreen(QLatin1String(step), [](const QImage& screen) {
        const QRect tile = boxOf(screen, QRect(0, 115, 400, 300), kDevTileBorder);
        return shareNear(screen, QRect(20, 72, 1880, 30), kDevTitle, 6) > 0.8 && tile.width() > 100 &&
               tile.left() < 60;
      }, deadlineMs))
    return QStringLiteral("Return did not slide back to the device tiles");
  return {};
}

int compareTilesShown(const QImage& screen) {
  // The compare list's first row: three tiles 162 pixels apart.
  int tiles = 0;
  for (int column = 0; column < 3; ++column)
    if (shareNear(screen, QRect(28 + 162 * column, 275, 134, 125), channelColour(0), 40) > 0.4) ++tiles;
  return tiles;
}

QJsonObject lastFaceRequest(const devsim::DevSimServer& sim, const QString& type) {
  QJsonObject last;
  for (const QJsonObject& text : faceTexts(sim, 0))
    if (text.value("msgType").toString() == type) last = text;
  return last;
}

size_t faceRequests(const devsim::DevSimServer& sim) {
  return const_cast<devsim::DevSimServer&>(sim).Services().Alarms().TextsReceived().size();
}

QList<QList<qint64>> idsAskedSince(const devsim::DevSimServer& sim, size_t since) {
  QList<QList<qint64>> out;
  for (const QJsonObject& text : faceTexts(sim, since)) {
    if (text.value("msgType").toString() != QLatin1String("AI_getSnapedFacesById")) continue;
    QList<qint64> ids;
    for (const QJsonValue& v : text.value("data").toObject().value("UUIds").toArray()) ids << v.toVariant().toLongLong();
    out << ids;
  }
  return out;
}

QList<qint64> expectedIds(int first, int n) {
  // Today's face j sits on channel j % 4 at index 40 + j / 4; a search
  // lists channel after channel.
  QList<qint64> all;
  for (int ch = 0; ch < kFaceChannels; ++ch)
    for (int j = ch; j < devsim::kFaceTodaySnaps; j += kFaceChannels)
      all << qint64(ch) * 10000 + devsim::kFaceSnapsPerChannel + j / kFaceChannels + 1;
  return all.mid(first, n);
}

bool lastSearchWasComparison(const devsim::DevSimServer& sim) { return !lastComparePictures(sim).isEmpty(); }

QJsonArray lastComparePictures(const devsim::DevSimServer& sim) {
  return lastFaceRequest(sim, QStringLiteral("AI_searchSnapedFaces")).value("data").toObject().value("FaceInfo").toArray();
}

QList<QJsonArray> compareRegistrations(const devsim::DevSimServer& sim, const QString& tag) {
  QList<QJsonArray> out;
  for (const QJsonObject& text : faceTexts(sim, 0)) {
    const QJsonObject data = text.value("data").toObject();
    if (text.value("msgType").toString() == QLatin1String("AI_addCompareFaces") && data.value("MsgId").toString() == tag)
      out << data.value("FaceInfo").toArray();
  }
  return out;
}

int searchTotal(const devsim::DevSimServer& sim) {
  int total = -1;
  for (const QJsonObject& text : faceTexts(sim, 0))
    if (text.value("msgType").toString() == QLatin1String("AI_getSnapedFaces"))
      total = text.value("data").toObject().value("Count").toInt();
  return total;
}

bool pageLabelShows(const QImage& screen, int pages) {
  // The columns of dark text between the page field and Next: "/" and one
  // glyph per digit, about 7 pixels each.
  const QRect label(1337, 1022, 60, 20);
  int first = -1, last = -1;
  for (int x = label.left(); x <= label.right(); ++x)
    for (int y = label.top(); y <= label.bottom(); ++y)
      if (Journey::near(screen.pixel(x, y), Qt::black, 70)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  if (first < 0) return false;
  const int glyphs = 1 + QString::number(pages).size();
  const int width = last - first + 1;
  return width >= glyphs * 4 && width <= glyphs * 9;
}

}  // namespace road
}  // namespace qvtest
