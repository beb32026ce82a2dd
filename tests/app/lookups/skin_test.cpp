// The skin lookup's paths, the "skin" override folder beside the program,
// every picture name the code asks for present in the generated resources at
// the size its table row gives, the layout pictures drawn from the layouts
// the grid uses, and the skin table's reader refusing faults.
#include <gtest/gtest.h>

#include <QtMath>
#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "SkinTable.h"
#include "app/lookups/ResFun.h"
#include "app/lookups/SourceScan.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "support/BuildPaths.h"

namespace {

TEST(SkinLookup, PathsByKind) {
  struct Case {
    QString name;
    // The number selects both folder and extension: 0 is png, 1 icon, 2 qss, 3 gif and 4 bmp. Gif
    // and bmp pictures share the png folder, and style sheets lie directly in the theme's folder.
    int kind;
    bool extension;
    QString path;
  };
  // Kinds outside 0 to 4 give an empty path, whatever the name.
  const Case cases[] = {
      {"splash/splash", 0, true, ":/png/res/darkgreen/png/splash/splash.png"},
      {"splash/splash", 0, false, ":/png/res/darkgreen/png/splash/splash"},
      {"a", 1, true, ":/icon/res/darkgreen/icon/a.icon"},
      {"Quorvane_gray1", 2, true, ":/qss/res/darkgreen/Quorvane_gray1.qss"},
      {"splash/splash_load", 3, true, ":/png/res/darkgreen/png/splash/splash_load.gif"},
      {"b", 4, true, ":/png/res/darkgreen/png/b.bmp"},
      {"x", 7, true, ""},
      {"x", -1, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResFun::GetResUrlByName(c.name, c.kind, c.extension), c.path) << c.name.toStdString() << " " << c.kind;
  // The helpers for one kind must build the same paths as the general function does with that
  // kind's number.
  EXPECT_EQ(ResFun::GetPngResUrlByName(QStringLiteral("splash/splash"), true),
            QStringLiteral(":/png/res/darkgreen/png/splash/splash.png"));
  EXPECT_EQ(ResFun::GetGifResUrlByName(QStringLiteral("splash/splash_load"), true),
            QStringLiteral(":/png/res/darkgreen/png/splash/splash_load.gif"));
  EXPECT_EQ(ResFun::GetBmpResUrlByName(QStringLiteral("b"), false), QStringLiteral(":/png/res/darkgreen/png/b"));
  EXPECT_EQ(ResFun::GetIconResUrlByName(QStringLiteral("a"), false), QStringLiteral(":/icon/res/darkgreen/icon/a"));
  // The page gets the URL form that begins with "qrc:", while the picture gets the ":/" form that
  // Qt's file classes open.
  EXPECT_EQ(ResFun::GetQrcHtml(QStringLiteral("page"), true), QStringLiteral("qrc:/html/html/page.html"));
  EXPECT_EQ(ResFun::GetHtmlImage(QStringLiteral("pic"), true), QStringLiteral(":/html/html/image/pic.png"));
  // Choosing another theme number leaves the theme name as it was, so the paths above stay valid.
  ResFun::SetCurTheme(3);
  EXPECT_EQ(ResFun::strTheme, QStringLiteral("darkgreen"));
}

TEST(SkinLookup, OverrideFolderBesideTheProgram) {
  // A name of this test's own, so that no shipped file is touched.
  const QString name = QStringLiteral("qvtest-app-%1.png").arg(QCoreApplication::applicationPid());
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/skin");
  // This must run before the picture is saved: with no file in the folder the lookup falls back to
  // the built-in resource path.
  EXPECT_EQ(ResFun::GetImageFromFile(name), QStringLiteral(":/png/res/darkgreen/png/") + name);
  // mkpath also succeeds when the folder already exists, so a skin folder that is there already
  // does not fail the test.
  ASSERT_TRUE(QDir().mkpath(folder));
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + name));
  // The same name now gives the file on disk, so the lookup checks the folder on each call and
  // does not keep its earlier answer.
  EXPECT_EQ(ResFun::GetImageFromFile(name), folder + QLatin1Char('/') + name);
  EXPECT_FALSE(ResFun::GetWindowIcon(name).isNull());
  // The picture goes first, because rmdir removes only an empty folder.
  QFile::remove(folder + QLatin1Char('/') + name);
  QDir().rmdir(folder);  // only when nothing else is in it
}

TEST(SkinPictures, EveryNameTheCodeAsksForExists) {
  const QList<qvtest::PictureUse> uses = qvtest::scanPictureNames(
      qvtest::sourceFiles({QString::fromStdString(qvtest::BuildFile("QV_SOURCE_DIR", "/src")),
                           QString::fromStdString(qvtest::BuildFile("QV_SOURCE_DIR", "/tests/widgets/gallery"))}));
  // A floor that keeps the loop from passing when the scan finds almost nothing.
  EXPECT_GE(uses.size(), 80) << "the scan found the names";
  for (const qvtest::PictureUse& use : uses) {
    // The path is built without a suffix because the code may name a picture with or without one.
    // It is tried as it stands, then as a PNG, then as a GIF, which is how "splash/splash_load" is
    // found.
    const QString path = ResFun::GetPngResUrlByName(use.name, false);
    const bool found = QFile::exists(path) || QFile::exists(path + QStringLiteral(".png")) ||
                       QFile::exists(path + QStringLiteral(".gif"));
    EXPECT_TRUE(found) << use.where.toStdString() << ": no skin picture \"" << use.name.toStdString()
                       << "\"; add its row to res/skin/pictures.tsv";
  }
  // A name that is not there is not found (the check is not vacuous).
  EXPECT_FALSE(QFile::exists(ResFun::GetPngResUrlByName(QStringLiteral("model/no_such_picture"), true)));
}

TEST(SkinPictures, EachAtTheSizeOfItsRow) {
  SkinTable table;
  ASSERT_TRUE(table.read(QString::fromUtf8(qvtest::BuildPath("QV_SKIN_TABLE"))))
      << table.errors().join('\n').toStdString();
  for (const SkinPicture& picture : table.pictures()) {
    if (picture.style == SkinStyle::Spin) {
      // An animated GIF beside the PNG pictures: its frames at the row's size.
      QImageReader movie(ResFun::GetGifResUrlByName(picture.name, true));
      EXPECT_TRUE(movie.supportsAnimation()) << picture.name.toStdString();
      EXPECT_EQ(movie.imageCount(), kSpinFrames) << picture.name.toStdString();
      EXPECT_EQ(movie.size(), picture.size) << picture.name.toStdString();
      // The checks below open a PNG of the row's name, and a spin row is read as a GIF instead.
      continue;
    }
    const QImage image(ResFun::GetPngResUrlByName(picture.name, true));
    ASSERT_FALSE(image.isNull()) << picture.name.toStdString();
    // The frames lie side by side in one picture, so a row of 24x24 with four frames needs a
    // picture of 96x24.
    EXPECT_EQ(image.size(), QSize(picture.size.width() * picture.frames.size(), picture.size.height()))
        << picture.name.toStdString();
    if (picture.style == SkinStyle::Disc) {
      // Frame n shows direction n pressed where the PTZ disc takes the press
      // for it: the centre within 20 pixels (n = 5), the sectors of the ring
      // between side/2 - 25 pixels and the edge, clockwise from up (n = 1).
      const int side = picture.size.width();
      // Frame 1 stands for the pressed colour of all the direction frames. A disc row has ten
      // frames, which the reader enforces, so this index exists.
      const QColor pressed = picture.frames.at(1).plate;
      // Angles in degrees, counted anticlockwise from the right and indexed by direction: 90 is up
      // for 1, 0 is right for 3, -90 is down for 6. Entries 0 and 5 are fillers, since frame 0 is
      // not sampled as a direction and 5 is the centre.
      static const int kAngles[10] = {0, 90, 45, 0, -45, 0, -90, -135, 180, 135};
      for (int n = 1; n <= 9; ++n) {
        // For a side of 144 the ring begins 47 pixels from the centre, so 51 lies just inside it,
        // while 12 is well within the centre's 20.
        const double r = n == 5 ? 12.0 : side / 2.0 - 25.0 + 4.0;
        // The point lies 15 degrees off the middle of its sector. Each of the eight sectors
        // reaches 22.5 degrees to either side, so it stays in the right one.
        const double a = qDegreesToRadians(double(kAngles[n]) + (n == 5 ? 0.0 : 15.0));
        // The first term moves to frame n of the strip. With side 144 and n = 1 the angle is 105
        // degrees and the radius 51, which gives x = 144 + 72 - 13 = 203.
        const int x = n * side + side / 2 + int(std::lround(r * std::cos(a)));
        // The sine is subtracted because picture rows count downwards; in the same example y = 72
        // - 49 = 23.
        const int y = side / 2 - int(std::lround(r * std::sin(a)));
        EXPECT_EQ(image.pixelColor(x, y).rgb(), pressed.rgb()) << picture.name.toStdString() << " frame " << n;
        // The same spot in frame 0 must have another colour, otherwise the check above would also
        // pass on a disc that looks pressed everywhere.
        EXPECT_NE(image.pixelColor(x - n * side, y).rgb(), pressed.rgb())
            << picture.name.toStdString() << " frame 0 at the place of " << n;
      }
      continue;
    }
    // Each frame of a strip shows its own plate colour at its left edge.
    for (int f = 0; f < picture.frames.size(); ++f) {
      const QColor plate = picture.frames.at(f).plate;
      // A frame without a plate has no colour to compare, and only strips are sampled at this
      // point.
      if (!plate.isValid() || picture.style != SkinStyle::Strip) continue;
      // One eighth of a frame in from its left edge, at half height: for 24x24 frames, frame 2 is
      // read at x = 48 + 3 = 51 and y = 12.
      const QColor seen = image.pixelColor(f * picture.size.width() + picture.size.width() / 8,
                                           picture.size.height() / 2);
      EXPECT_EQ(seen.rgb(), plate.rgb()) << picture.name.toStdString() << " frame " << f;
    }
  }
}

// The pictures of the layout pop-up (and of the saved views), in the order
// of the layouts they choose: each row's windows are the layout's windows,
// each picture shows a tile in the middle of each window and none on the
// gaps between, and no two pictures are alike.
TEST(SkinPictures, EachLayoutPictureShowsItsLayout) {
  SkinTable table;
  ASSERT_TRUE(table.read(QString::fromUtf8(qvtest::BuildPath("QV_SKIN_TABLE"))))
      << table.errors().join('\n').toStdString();
  // The position in this list is the index passed to getLayout, so adding or moving a name shifts
  // the layout that each later name is compared with.
  const QStringList popup{"fullscreen_2", "layout4_2", "layout6",   "layout8",  "layout9",  "layout10",
                          "layout10_1",   "layout13",  "layout13_1", "layout14", "layout16", "layout17",
                          "layout19",     "layout22",  "layout25",  "layout32", "layout64", "layout128"};
  QVVideoScreenLayoutManager* layouts = QVVideoScreenLayoutManager::instance();
  ASSERT_NE(layouts, nullptr);
  for (const QString& folder : {QStringLiteral("preview/"), QStringLiteral("view/")}) {
    // Started afresh for each folder: pictures must differ within a folder, but the two folders
    // may draw the same layout alike.
    QList<QImage> seen;
    for (int index = 0; index < popup.size(); ++index) {
      QString name = folder + popup.at(index);
      // The saved views use another name for the single first layout; the remaining names are the
      // same in both folders.
      if (folder == QLatin1String("view/") && index == 0) name = QStringLiteral("view/layout1_2");
      SCOPED_TRACE(name.toStdString());
      const auto row = std::find_if(table.pictures().cbegin(), table.pictures().cend(),
                                    [&](const SkinPicture& p) { return p.name == name; });
      // The row is dereferenced below, so a missing name must end the test here.
      ASSERT_NE(row, table.pictures().cend());
      ASSERT_EQ(row->style, SkinStyle::Layout);
      const QVVideoScreenLayout* layout = layouts->getLayout(index);
      ASSERT_NE(layout, nullptr);
      unsigned char rows = 0, columns = 0;
      layout->dimension(rows, columns);
      // dimension gives rows first, while QSize takes the width first, so the columns come before
      // the rows.
      EXPECT_EQ(row->grid, QSize(columns, rows));
      ASSERT_EQ(row->windows.size(), layout->count());
      // Window rectangles are counted in cells, not pixels: left is the column, top the row and
      // width the number of cells spanned. cellSize takes the row before the column.
      for (const QRect& w : row->windows) {
        EXPECT_EQ(layout->cellSize(w.top(), w.left()), w.width()) << "window at row " << w.top() << " column " << w.left();
      }

      // One common format for all, because QImage treats pictures of different formats as unequal,
      // and the comparison at the end is meant to be about their pixels.
      const QImage image = QImage(ResFun::GetPngResUrlByName(name, true)).convertToFormat(QImage::Format_ARGB32);
      ASSERT_FALSE(image.isNull());
      const QColor tile = row->frames.first().icon;
      const int margin = std::max(1, image.width() / 10);
      // The extra pixel puts the gap of the last column and row into the margin. A picture 36 wide
      // has a margin of 3 and an area of 31, so its right edge is at 34 and that gap at 33, the
      // first pixel of the right margin.
      const QRect area(margin, margin, image.width() - 2 * margin + 1, image.height() - 2 * margin + 1);
      for (const QRect& w : row->windows) {
        // Multiplying before dividing makes neighbours share their edges exactly: with four
        // columns over 31 pixels the first window ends at 3 + 7 = 10, where the second begins.
        const int x0 = area.x() + w.left() * area.width() / columns;
        const int x1 = area.x() + (w.left() + w.width()) * area.width() / columns;
        const int y0 = area.y() + w.top() * area.height() / rows;
        const int y1 = area.y() + (w.top() + w.height()) * area.height() / rows;
        EXPECT_EQ(image.pixelColor(x0, y0).rgb(), tile.rgb()) << "the tile of the window at " << w.left() << "," << w.top();
        // The last pixel column before the next window must be fully transparent; in the example
        // above that is x = 9.
        EXPECT_EQ(qAlpha(image.pixel(x1 - 1, (y0 + y1) / 2)), 0) << "the gap right of the window at " << w.left() << ","
                                                                  << w.top();
      }
      for (const QImage& other : seen) EXPECT_NE(image, other) << "two layouts share a picture";
      seen.append(image);
    }
  }
}

TEST(SkinTableReader, RefusesFaultyRows) {
  struct Case {
    const char* row;
    const char* error;
  };
  // A row's cells are name, style, size, icon or grid, and colours. The first disc has the right
  // shape but only two colour pairs, the second has ten pairs but is not square. A window of two
  // cells at 3.3 runs out of a 4x4 grid, and windows of two cells at 0.0 and 1.1 both cover the
  // cell 1.1.
  const Case cases[] = {
      {"a/b icon 24x24 actions/22/x", "five cells"},
      {"a/b.png icon 24x24 actions/22/x -/#ffffff", "not a picture name"},
      {"a/b round 24x24 actions/22/x -/#ffffff", "not icon, strip, tile, spin or disc"},
      {"a/b spin 24x24 - #555555/#ffffff", "a spin needs an icon"},
      {"a/b spin 24x24 actions/22/x -/#ffffff", "a spin needs an icon and a plate colour"},
      {"a/b icon 24 actions/22/x -/#ffffff", "not WIDTHxHEIGHT"},
      {"a/b icon 24x24 actions/22/x #zz/#ffffff", "plate/icon pairs"},
      {"a/b icon 24x24 actions/22/x -/#ffffff,-/#000000", "only a strip or a disc"},
      {"a/b disc 144x144 - #e4edf3/#06446a,#3b92c9/#ffffff", "ten square frames"},
      {"a/b disc 144x120 - #e4edf3/#06446a,#3b92c9/#ffffff,#3b92c9/#ffffff,#3b92c9/#ffffff,#3b92c9/#ffffff,"
       "#3b92c9/#ffffff,#3b92c9/#ffffff,#3b92c9/#ffffff,#3b92c9/#ffffff,#3b92c9/#ffffff",
       "ten square frames"},
      {"a/b layout 36x36 4by4 -/#ffffff", "not ROWSxCOLUMNS"},
      {"a/b layout 36x36 4x4+3.3.2 -/#ffffff", "inside the grid"},
      {"a/b layout 36x36 4x4+0.0.2+1.1.2 -/#ffffff", "none over another"},
      {"a/b layout 36x36 0x4 -/#ffffff", "not ROWSxCOLUMNS"},
  };
  for (const Case& c : cases) {
    SkinTable table;
    EXPECT_FALSE(table.parse(QString::fromLatin1(c.row))) << c.row;
    ASSERT_FALSE(table.errors().isEmpty());
    EXPECT_TRUE(table.errors().first().contains(QLatin1String(c.error))) << table.errors().first().toStdString();
  }
  // A name may appear in one row only, so the second row makes parse fail.
  SkinTable twice;
  EXPECT_FALSE(twice.parse(QStringLiteral("a/b icon 8x8 - -/#fff\na/b icon 8x8 - -/#fff")));
}

}  // namespace
