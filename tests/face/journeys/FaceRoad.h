// The face pages' road on the real program, shared by the face journey and
// the face page benchmark: the simulator that offers face operations (four
// channels, 75 faces of today), qvclient started on the seeded home, the
// face device page from its home tile and the device's face page from a
// double click on its tile, then the face page's steps read back from
// screenshots (the result tiles, the page label, a tile's channel colour)
// and from the simulator's log of face requests. Each step is bounded by
// its deadline; an empty error is success, else what failed.
#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "devsim/DevSimServer.h"
#include "support/qt/Journey.h"

namespace qvtest {
namespace road {

constexpr int kFaceChannels = 4;

// The road's simulator with face operations announced (bit 7 of the
// device information's "ControlBitArray").
std::string faceSimConfig();
// The simulator with face alarms announced too (bit 6), whose face groups
// the client then asks for.
std::string faceSimConfigWithGroups();
// The same with every channel recording the first hour of today (UTC).
std::string faceSimConfigWithRecordings();
// The share of the rectangle's pixels near the colour (every second pixel
// of every second row).
double shareNear(const QImage& screen, const QRect& rect, const QColor& colour, int tolerance);
// The bounding box of the pixels of the colour in the area.
QRect boxOf(const QImage& screen, const QRect& area, const QColor& colour);
// Screenshots until two in a row are the same (the last one kept).
bool waitSettled(Journey& journey, const QString& step, int deadlineMs);
// The road's simulator with face alarms (bit 6) and face operations.
std::string faceAlarmSimConfig();

// From the program's start (with the time zone UTC, the simulator's day)
// to the device's face page after the slide.
QString openDeviceFacePage(Journey& journey, const devsim::DevSimServer& sim, int deadlineMs);

// Where the face page's controls are on the 1920 x 1080 screen.
QPoint faceSearchButton();
QPoint faceNextButton();
QPoint faceAddButton();
QPoint faceReturnButton();
QRect eventPlayerRect();
QRect compareListRect();
QRect resultGridRect();
// The picture area of the result tile at column and row of the grid (from
// 0; the fifth row shows only its top), and the right of its bottom row
// (the similarity).
QRect resultTilePicture(int column, int row);
QRect resultTileBottom(int column, int row);

struct FaceSearchShown {
  QString error;
  int tiles = 0;
  // From the click until a screenshot showed the new tiles (an upper
  // bound: the screenshots are taken one after another).
  double shownMs = -1;
};
// The result tiles showing (their pictures, a channel's colour each).
int resultTilesShown(const QImage& screen);
// Search clicked and the grid waited for until it changed and shows tiles.
FaceSearchShown searchFaces(Journey& journey, const char* step, int deadlineMs);
// Next clicked and the grid waited for until it shows other tiles.
FaceSearchShown nextPage(Journey& journey, const char* step, int deadlineMs);

// The picture of result tile `index` (from 0, in display order) shows the
// simulator's colour of the channel (from 0).
bool tileShowsChannel(const QImage& screen, int index, int channel);
// A click on the tile and the event player waited for until it shows the
// scene (the channel's colour).
QString clickTileForScene(Journey& journey, int index, int channel, const char* step, int deadlineMs);
// The right button on the result tile, then the first item of its menu
// (quick comparison) clicked, and the grid waited for until it changes.
FaceSearchShown quickCompareTile(Journey& journey, int index, const char* step, int deadlineMs);
// The result tiles' check boxes ticked, then Manual compare clicked, and
// the grid waited for until it changes (the comparison that follows the
// device's answer).
FaceSearchShown manualCompareTiles(Journey& journey, const QList<int>& indexes, const char* step, int deadlineMs);
// The compare list's share of the channel's colour (from 0).
double compareListShare(const QImage& screen, int channel);
// Object mode: its radio button, then its Search clicked and the grid
// waited for until it shows tiles.
FaceSearchShown searchObjects(Journey& journey, const char* step, int deadlineMs);
// A click on the object tile, and its details waited for until they show
// (the type field's text) with its scene (the channel's colour) in the
// event player and in the details' picture.
QString clickObjectForDetails(Journey& journey, int index, int channel, const char* step, int deadlineMs);
// The event player's Full Screen clicked, and the full-screen dialog
// waited for until its title bar shows and its picture plays the channel's
// recording (its colour where the dialog's picture is, which showed little
// of it before).
QString fullScreenPlays(Journey& journey, int channel, const char* step, int deadlineMs);
// Escape, and the dialog waited for until it has gone.
QString escapeFullScreen(Journey& journey, const char* step, int deadlineMs);
// The picture source dialog and the file dialog answered with the file,
// then the compare list waited for until it shows a tile.
QString addComparePicture(Journey& journey, const QString& file, const char* step, int deadlineMs);
QString returnToTiles(Journey& journey, const char* step, int deadlineMs);
// The picture source dialog's device button, then in the device picture
// picker (on its first face group) the persons' tiles ticked (indexes from
// 0, the first row) and OK; the compare list waited for until it shows
// them.
QString addPersonsFromDevice(Journey& journey, const QList<int>& tiles, const char* step, int deadlineMs);
// The compare list's tiles showing a picture (the simulator's persons show
// channel 1's colour).
int compareTilesShown(const QImage& screen);
// The last face text of the type the simulator received (empty for none).
QJsonObject lastFaceRequest(const devsim::DevSimServer& sim, const QString& type);

// The face texts the simulator received, counted from the start; the ids of
// every AI_getSnapedFacesById after the first `since` texts.
size_t faceRequests(const devsim::DevSimServer& sim);
QList<QList<qint64>> idsAskedSince(const devsim::DevSimServer& sim, size_t since);
// The ids of the search results from index `first` (from 0), n of them, as
// the simulator lists today's faces channel after channel.
QList<qint64> expectedIds(int first, int n);
bool lastSearchWasComparison(const devsim::DevSimServer& sim);
// The compare pictures ("FaceInfo") of the last AI_searchSnapedFaces.
QJsonArray lastComparePictures(const devsim::DevSimServer& sim);
// The pictures of every AI_addCompareFaces with the tag ("MsgId").
QList<QJsonArray> compareRegistrations(const devsim::DevSimServer& sim, const QString& tag);
// The number of results the client asked the simulator for after its last
// search ("Count" of its AI_getSnapedFaces).
int searchTotal(const devsim::DevSimServer& sim);
// The page label after the page field shows "/" and the page count: its
// text is as wide as the count's digits.
bool pageLabelShows(const QImage& screen, int pages);
// A tile's similarity text shows (dark text in the tiles' bottom rows).
bool similaritiesShown(const QImage& screen);

}  // namespace road
}  // namespace qvtest
