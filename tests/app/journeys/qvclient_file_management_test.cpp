// The local files on the real program qvclient, on a virtual X server with
// a temporary home and the device simulator of sixteen channels stored as
// its device, driven by real input: two snapshots and a clip (in the own
// record format) made from the live view's cell menu; the file management
// page opened from its home tile shows the snapshots of the device's group
// as thumbnails of channel 0's picture; a double click opens one in the
// picture viewer; the clip plays in the single-file player, whose picture
// moves on (its frame counter read from the screen); "save as" with a name
// ending in .mp4 converts the clip through the device's player into a file
// that ffprobe reads; deleting a snapshot asks first and removes the file
// and its thumbnail. Screenshots of each step are kept under
// artifacts/qvclient_file_management/.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>

#include "app/journeys/HomeRoad.h"
#include "app/journeys/LiveViewRoad.h"
#include "devsim/DevSimPicture.h"
#include "preview/PreviewScreenProbe.h"
#include "sdk/play/PlayFileUtil.h"
#include "support/BuildPaths.h"
#include "support/ChildProcess.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Where things are on the 1920 x 1080 screen, read from its screenshots.
namespace files {
// The live cell's menu opens at the pointer: its snapshot and record rows.
const QPoint kSnapshotItem(60, 61);
const QPoint kRecordItem(60, 102);
// The page's tree: the top group's arrow, the device's group (arrow, row)
// and its first and sixteenth channels' rows.
const QPoint kTopArrow(11, 72);
const QPoint kGroupArrow(30, 99);
const QPoint kGroupRow(105, 99);
const QPoint kFirstChannelRow(150, 125);
const QPoint kLastChannelRow(150, 515);
const QPoint kPicturesTab(253, 74);
const QPoint kRecordsTab(331, 74);
const QPoint kSearchButton(880, 124);
// The labels of the tab's choice, and the first two thumbnails.
const QRect kChoiceLabels(220, 160, 500, 20);
const QRect kThumbnail0(236, 197, 186, 137);
const QRect kThumbnail1(431, 197, 186, 137);
const QPoint kDeleteButton(931, 1025);
const QPoint kSaveAsButton(986, 1025);
// The picture viewer's picture, the player's picture and its close button.
const QRect kViewerPicture(614, 261, 672, 549);
const QRect kPlayerPicture(599, 244, 701, 468);
const QPoint kPlayerClose(1287, 227);
// The save dialog's file name field; the delete question's Yes.
const QPoint kFileNameField(949, 653);
const QPoint kDeleteYes(927, 546);
}  // namespace files

// Whether most of the area has the colour (within the tolerance).
bool mostly(const QImage& screen, const QRect& area, devsim::Rgb rgb) {
  const QColor colour(rgb.r, rgb.g, rgb.b);
  int near = 0, all = 0;
  for (int y = area.top(); y <= area.bottom(); y += 6)
    for (int x = area.left(); x <= area.right(); x += 6, ++all) near += Journey::near(screen.pixel(x, y), colour, 40);
  return all > 0 && near * 2 > all;
}

QStringList filesUnder(const QString& root, const QString& pattern) {
  QStringList found;
  QDirIterator it(root, {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  found.sort();
  return found;
}

TEST(QvclientFileManagement, SnapshotsAndAClipFoundViewedPlayedConvertedAndDeleted) {
  ClientHome h;
  std::string error;
  auto sim = startRoadSim(error);
  ASSERT_TRUE(sim) << error;
  const QString seeded = seedRoadHome(h, *sim, qvtest::BuildPath("QVDEMO_PROFILE"), qvtest::BuildPath("QV_DEFAULT_DB"));
  ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  const QString pictures = h.home.root + "/pictures";
  const QString records = h.home.root + "/records";
  {
    QSettings ini(h.ini, QSettings::IniFormat);
    ini.setValue("file/picture", pictures);
    ini.setValue("file/video", records);
    ini.setValue("file/RecordType", 0);  // the own format, which "save as" converts
  }
  const devsim::Rgb red = sim->Config().channels[0].colour;
  Journey journey("qvclient_file_management");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  QString why = road::reachLiveViewPage(journey, *sim, kJourneyDeadlineMs);
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();

  // Channel 0 in cell 0; two snapshots and a clip from the cell's menu.
  ASSERT_TRUE(doubleClick(journey, road::channelRow(0)));
  const QPoint cell = road::cellRect(2, 0).center();
  ASSERT_TRUE(journey.waitForScreen("06_channel_in_cell_0", [&](const QImage& screen) {
    return cellShows(screen, road::cellRect(2, 0), *sim, 0);
  }, kJourneyDeadlineMs));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(journey.click(cell, 3));
    journey.screenshot(QStringLiteral("07_cell_menu_%1").arg(i));
    ASSERT_TRUE(journey.click(cell + files::kSnapshotItem));
    ASSERT_TRUE(waitUntil([&] { return filesUnder(pictures, "*.png").size() == i + 1; }, kJourneyDeadlineMs))
        << "snapshot " << i;
  }
  ASSERT_TRUE(journey.click(cell, 3));
  ASSERT_TRUE(journey.click(cell + files::kRecordItem));
  // A clip the search takes (20 kB at least) and long enough to watch.
  ASSERT_TRUE(waitUntil([&] {
    const QStringList clips = filesUnder(records, "*.rf");
    return clips.size() == 1 && QFileInfo(clips.first()).size() > 100000;
  }, kJourneyDeadlineMs)) << "the clip grows";
  journey.screenshot("08_recording");
  ASSERT_TRUE(journey.click(cell, 3));
  ASSERT_TRUE(journey.click(cell + files::kRecordItem));
  ASSERT_TRUE(waitUntil([&] { return filesUnder(records, "*.png").size() == 1; }, kJourneyDeadlineMs))
      << "the clip's picture beside it";
  const QStringList snapshots = filesUnder(pictures, "*.png");
  const QString clip = filesUnder(records, "*.rf").value(0);

  // The file management page from its home tile; the device's group chosen
  // in its tree, its pictures searched.
  why = road::openFromHome(journey, road::HomeTile::FileManagement, QStringLiteral("09_home_page"),
                           QStringLiteral("10_file_page"), kJourneyDeadlineMs,
                           [](const QImage& screen) { return !road::homePageShown(screen); });
  ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  // A click while the tree animates is lost: each is repeated until it shows,
  // and the group is chosen only once all its channels are in the tree.
  ASSERT_TRUE(road::clickUntil(journey, files::kTopArrow, "11_tree_opened", [](const QImage& screen) {
    return road::rowHasText(screen, files::kGroupRow);
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(road::clickUntil(journey, files::kGroupArrow, "12_group_opened", [](const QImage& screen) {
    return road::rowHasText(screen, files::kFirstChannelRow) && road::rowHasText(screen, files::kLastChannelRow);
  }, kJourneyDeadlineMs));
  const QImage unchosen = journey.grab();
  ASSERT_TRUE(road::clickUntil(journey, files::kGroupRow, "13_group_chosen", [&](const QImage& screen) {
    return screen.copy(files::kChoiceLabels) != unchosen.copy(files::kChoiceLabels);
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(journey.click(files::kSearchButton));
  EXPECT_TRUE(journey.waitForScreen("14_snapshots_found", [&](const QImage& screen) {
    return cellShows(screen, files::kThumbnail0, *sim, 0) && cellShows(screen, files::kThumbnail1, *sim, 0);
  }, kJourneyDeadlineMs)) << "both snapshots show channel 0";

  // A double click opens the first in the picture viewer; Escape closes it.
  const QImage page = journey.grab();
  ASSERT_TRUE(doubleClick(journey, files::kThumbnail0.center()));
  EXPECT_TRUE(journey.waitForScreen("15_picture_viewer", [&](const QImage& screen) {
    return mostly(screen, files::kViewerPicture.adjusted(20, 20, -300, -20), red);
  }, kJourneyDeadlineMs)) << "the viewer shows the snapshot";
  ASSERT_TRUE(journey.clickForKeyboard(files::kViewerPicture.center()));
  ASSERT_TRUE(journey.key("Escape"));
  ASSERT_TRUE(journey.waitForScreen("16_viewer_closed", [&](const QImage& screen) {
    return !mostly(screen, files::kViewerPicture.adjusted(20, 20, -300, -20), red);
  }, kJourneyDeadlineMs));

  // The clip in the record tab, played in the single-file player: its
  // picture is channel 0's, and its frame counter moves on.
  ASSERT_TRUE(journey.click(files::kRecordsTab));
  ASSERT_TRUE(journey.waitForScreen("17_records_tab", [&](const QImage& screen) {
    return !cellShows(screen, files::kThumbnail0, *sim, 0);
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(journey.click(files::kSearchButton));
  ASSERT_TRUE(journey.waitForScreen("18_clip_found", [&](const QImage& screen) {
    return mostly(screen, files::kThumbnail0.adjusted(100, 4, -4, -4), red);
  }, kJourneyDeadlineMs)) << "the clip's thumbnail";
  ASSERT_TRUE(doubleClick(journey, files::kThumbnail0.center()));
  int firstCounter = -1;
  ASSERT_TRUE(journey.waitForScreen("19_clip_playing", [&](const QImage& screen) {
    const devsim::PictureReading reading = previewtest::readCell(screen, files::kPlayerPicture, roadPictureSize());
    firstCounter = reading.ok && reading.channel == 0 ? reading.counter : -1;
    return firstCounter >= 0;
  }, kJourneyDeadlineMs)) << "the player shows channel 0";
  int laterCounter = -1;
  EXPECT_TRUE(journey.waitForScreen("20_clip_moved_on", [&](const QImage& screen) {
    const devsim::PictureReading reading = previewtest::readCell(screen, files::kPlayerPicture, roadPictureSize());
    laterCounter = reading.ok && reading.channel == 0 ? reading.counter : -1;
    return laterCounter >= 0 && laterCounter != firstCounter;
  }, kJourneyDeadlineMs)) << "the picture stays at frame " << firstCounter;
  ASSERT_TRUE(journey.click(files::kPlayerClose));
  ASSERT_TRUE(journey.waitForScreen("21_player_closed", [&](const QImage& screen) {
    return !mostly(screen, files::kPlayerPicture, red);
  }, kJourneyDeadlineMs));

  // Save as, under a name ending in .mp4: the clip is converted through
  // the device's player into an MP4 file that ffprobe reads.
  const QString converted = h.home.root + "/exports/clip.mp4";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(converted).path()));
  ASSERT_TRUE(journey.click(files::kThumbnail0.center()));
  ASSERT_TRUE(journey.click(files::kSaveAsButton));
  ASSERT_TRUE(journey.waitForScreen("22_save_dialog", [&](const QImage& screen) {
    return screen.copy(QRect(600, 300, 700, 400)) != page.copy(QRect(600, 300, 700, 400)) &&
           Journey::near(screen.pixel(files::kFileNameField), Qt::white);
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(journey.clickForKeyboard(files::kFileNameField));
  ASSERT_TRUE(journey.type(converted));
  ASSERT_TRUE(journey.key("Return"));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(converted); }, kJourneyDeadlineMs)) << "no converted file";
  journey.screenshot("23_converted");
  EXPECT_GE(qvplaytest::ffprobeVideoFrames(converted.toStdString()), 10u) << "ffprobe reads the MP4";
  EXPECT_TRUE(QFileInfo::exists(clip)) << "the clip itself stays";

  // Deleting the first snapshot asks first; Yes removes it from the disk
  // and from the page.
  ASSERT_TRUE(journey.click(files::kPicturesTab));
  ASSERT_TRUE(journey.waitForScreen("24_pictures_again", [&](const QImage& screen) {
    return cellShows(screen, files::kThumbnail1, *sim, 0);
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(journey.click(files::kThumbnail0.center()));
  ASSERT_TRUE(journey.click(files::kDeleteButton));
  ASSERT_TRUE(journey.waitForScreen("25_delete_question", [](const QImage& screen) {
    return Journey::near(screen.pixel(files::kDeleteYes), QColor(0x3b, 0x92, 0xc9), 40);
  }, kJourneyDeadlineMs)) << "no question before deleting";
  EXPECT_EQ(filesUnder(pictures, "*.png"), snapshots) << "nothing deleted before the answer";
  ASSERT_TRUE(journey.click(files::kDeleteYes));
  ASSERT_TRUE(waitUntil([&] { return filesUnder(pictures, "*.png").size() == 1; }, kJourneyDeadlineMs))
      << "the snapshot is still there";
  EXPECT_TRUE(journey.waitForScreen("26_deleted", [&](const QImage& screen) {
    return cellShows(screen, files::kThumbnail0, *sim, 0) && !cellShows(screen, files::kThumbnail1, *sim, 0);
  }, kJourneyDeadlineMs)) << "one thumbnail left";

  why = road::closeProgram(journey, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
