// The gallery's journey: the gallery program on an X server of its own with
// the pseudo language, driven by real pointer input. Screenshots from the
// server (build/artifacts/gallery/<step>.png) show the skin, and pixel probes
// check each state a strip gives a button, the tiles' hover pictures and the
// radio buttons' check pictures.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QTemporaryDir>

#include "support/qt/Journey.h"
#include "support/BuildPaths.h"

namespace {

using qvtest::Journey;

// Plate colours of the skin (res/skin/pictures.tsv).
const QColor kPageNormal("#e4edf3"), kPageHover("#3b92c9"), kPagePressed("#2a6f9c"), kPageDisabled("#eef1f3");
const QColor kTile("#ffffff"), kTileHover("#d3eefb");
const QColor kMount("#e4edf3"), kMountOn("#3b92c9");

class GalleryJourney : public ::testing::Test {
 protected:
  QRect rect(const QString& name) const {
    const QJsonArray r = m_widgets.value(name).toArray();
    return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
  }
  // A point on a strip frame's plate: left of the icon, halfway down.
  QPoint plate(const QString& name) const {
    const QRect r = rect(name);
    return QPoint(r.x() + 4, r.y() + r.height() / 2);
  }
  static bool at(const QImage& screen, QPoint p, const QColor& colour) {
    return screen.rect().contains(p) && Journey::near(screen.pixel(p), colour);
  }

  // Reads the gallery's report: the current page's widget rectangles.
  bool readReport(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    m_report = QJsonDocument::fromJson(file.readAll()).object();
    m_widgets = m_report.value(QStringLiteral("widgets")).toObject();
    return !m_widgets.isEmpty();
  }

  QJsonObject m_report;
  QJsonObject m_widgets;
};

TEST_F(GalleryJourney, SkinAnswersRealInput) {
  Journey journey(QStringLiteral("gallery"));
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  QTemporaryDir dir;
  const QString reportPath = dir.filePath(QStringLiteral("report.json"));
  ASSERT_TRUE(journey.start(
      QString::fromUtf8(qvtest::BuildPath("QV_GALLERY")),
      {QStringLiteral("--language"), QStringLiteral("PSEUDO.xml"), QStringLiteral("--report"), reportPath}));
  QString line;
  ASSERT_TRUE(journey.readLine(line)) << "the gallery did not come up";
  ASSERT_EQ(line, QStringLiteral("ready"));
  ASSERT_TRUE(readReport(reportPath));
  const QJsonObject& report = m_report;
  EXPECT_TRUE(report.value(QStringLiteral("unmarked")).toArray().isEmpty())
      << "texts not from the table: " << QJsonDocument(report.value(QStringLiteral("unmarked")).toArray()).toJson().toStdString();
  ASSERT_NE(journey.waitForWindow(QStringLiteral("QV widget gallery")), 0UL);

  const QString normal = QStringLiteral("g_tool_PlayAll_normal");
  ASSERT_TRUE(rect(normal).isValid());
  // 1: the gallery as it comes up: each state column drawn from its frame.
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("01-shown"), [&](const QImage& s) {
    return at(s, plate(normal), kPageNormal) && at(s, plate(QStringLiteral("g_tool_PlayAll_pressed")), kPagePressed) &&
           at(s, plate(QStringLiteral("g_tool_PlayAll_disabled")), kPageDisabled) &&
           at(s, plate(QStringLiteral("g_tile_0")), kTile) &&
           at(s, rect(QStringLiteral("g_radio_ceil_indicator")).topLeft() + QPoint(4, 16), kMountOn) &&
           at(s, rect(QStringLiteral("g_radio_wall_indicator")).topLeft() + QPoint(4, 16), kMount);
  }));

  // 2: the pointer over the normal button brings its hover frame.
  ASSERT_TRUE(journey.moveTo(rect(normal).center()));
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("02-hover-button"),
                                    [&](const QImage& s) { return at(s, plate(normal), kPageHover); }));
  // 3: pressed, its pressed frame; released, hover again.
  ASSERT_TRUE(journey.press());
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("03-pressed-button"),
                                    [&](const QImage& s) { return at(s, plate(normal), kPagePressed); }));
  ASSERT_TRUE(journey.release());
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("04-released-button"),
                                    [&](const QImage& s) { return at(s, plate(normal), kPageHover); }));

  // 5: over a tile, the tile's hover picture; the button it left is normal.
  const QString tile = QStringLiteral("g_tile_0");
  ASSERT_TRUE(journey.moveTo(rect(tile).center()));
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("05-hover-tile"), [&](const QImage& s) {
    return at(s, plate(tile), kTileHover) && at(s, plate(normal), kPageNormal);
  }));

  // 6: a press on a tile reports its page.
  ASSERT_TRUE(journey.click(rect(QStringLiteral("g_tile_2")).center()));
  ASSERT_TRUE(journey.readLine(line));
  EXPECT_EQ(line, QStringLiteral("mouseClicked 2"));

  // 7: a click on the wall mount checks it and unchecks the ceiling.
  const QRect wall = rect(QStringLiteral("g_radio_wall_indicator"));
  const QRect ceil = rect(QStringLiteral("g_radio_ceil_indicator"));
  ASSERT_TRUE(journey.click(wall.center()));
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("07-radio-checked"), [&](const QImage& s) {
    return at(s, wall.topLeft() + QPoint(4, 16), kMountOn) && at(s, ceil.topLeft() + QPoint(4, 16), kMount);
  }));

  // 8: the second page: the frame's blue title bar, the failure toast's
  // red one, the control bar's dark ground and the switch that is on.
  ASSERT_TRUE(journey.click(rect(QStringLiteral("g_page_1")).center()));
  ASSERT_TRUE(journey.readLine(line));
  ASSERT_EQ(line, QStringLiteral("page 1"));
  ASSERT_TRUE(readReport(reportPath));
  const QRect frame = rect(QStringLiteral("g_confirm_frame"));
  const QRect failed = rect(QStringLiteral("g_toast_failed"));
  const QRect bar = rect(QStringLiteral("g_controlbar"));
  const QRect on = rect(QStringLiteral("g_switch_on"));
  ASSERT_TRUE(frame.isValid() && failed.isValid() && bar.isValid() && on.isValid());
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("08-second-page"), [&](const QImage& s) {
    return at(s, frame.topLeft() + QPoint(60, 15), QColor(15, 76, 178)) &&
           at(s, failed.topLeft() + QPoint(60, 15), QColor(0xe4, 0x33, 0x33)) &&
           at(s, QPoint(bar.right() - 3, bar.center().y()), QColor(0x2b, 0x2c, 0x2e)) &&
           at(s, on.center() + QPoint(-15, 0), QColor(0x3b, 0x92, 0xc9));
  }));

  // 9: the face page: the event player's dark bar below its picture with the
  // play mark's plate in the middle, and the ticked compare tile.
  ASSERT_TRUE(journey.click(rect(QStringLiteral("g_page_3")).center()));
  ASSERT_TRUE(journey.readLine(line));
  ASSERT_EQ(line, QStringLiteral("page 3"));
  ASSERT_TRUE(readReport(reportPath));
  const QRect player = rect(QStringLiteral("g_face_player"));
  const QRect results = rect(QStringLiteral("g_face_results"));
  ASSERT_TRUE(player.isValid() && results.isValid());
  // The bar is 30 high (its speed text's height); the mark's plate reaches
  // the middle of each side of its 38 x 38 square.
  const int pictureHeight = player.height() - 30;
  const QPoint markLeft(player.x() + player.width() / 2 - 19 + 1, player.y() + pictureHeight / 2);
  EXPECT_TRUE(journey.waitForScreen(QStringLiteral("09-face-page"), [&](const QImage& s) {
    return at(s, QPoint(player.center().x(), player.bottom() - 3), QColor(32, 37, 41)) &&
           at(s, markLeft, QColor(0x1d, 0x5f, 0x8a)) && !at(s, results.topLeft() + QPoint(77, 100), QColor(0, 0, 0));
  }));
}

}  // namespace
