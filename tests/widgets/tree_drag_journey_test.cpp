// Real drags between real windows on an X server of their own (XDND, real
// pointer input through xdotool): a channel dragged inside the program
// reaches the drop site as its node; a channel dragged from another program
// with the same tree, and a channel whose device loses its channels while
// the drag is under way, are refused without a crash. The AddressSanitizer
// build runs it too. Screenshots in <build>/artifacts/tree_drag.
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/qt/Journey.h"
#include "support/BuildPaths.h"

namespace {

using qvtest::Journey;

struct Ready {
  QPoint row, site, staleSite;
};

bool parseReady(const QString& line, Ready& ready) {
  const QStringList parts = line.split(QLatin1Char(' '));
  if (parts.value(0) != QLatin1String("ready") || parts.size() < 3) return false;
  ready.row = QPoint(parts.at(1).toInt(), parts.at(2).toInt());
  if (parts.size() == 7) {
    ready.site = QPoint(parts.at(3).toInt(), parts.at(4).toInt());
    ready.staleSite = QPoint(parts.at(5).toInt(), parts.at(6).toInt());
  }
  return true;
}

class TreeDragJourney : public ::testing::Test {
 protected:
  // Presses on from, moves in steps to to and lets go there once the site
  // reports the drag entering it (the dragging program's drag loop takes
  // over the pointer a moment after the press; until then the pointer keeps
  // moving, as a hand would).
  void drag(Journey& journey, QPoint from, QPoint to, const QString& site) {
    ASSERT_TRUE(journey.moveTo(from));
    ASSERT_TRUE(journey.press());
    for (int step = 1; step <= 8; ++step) ASSERT_TRUE(journey.moveTo(from + (to - from) * step / 8 + QPoint(0, step % 2)));
    bool entered = false;
    QString line;
    for (int nudge = 0; nudge < 150 && !entered; ++nudge) {
      ASSERT_TRUE(journey.moveTo(to + QPoint(nudge % 3, 0)));
      entered = journey.readLine(line, 200) && line == QStringLiteral("enter ") + site;
    }
    EXPECT_TRUE(entered) << "the drag reached the site";
    ASSERT_TRUE(journey.release());
  }
  // The site's next line about a drop.
  static QString dropLine(Journey& journey) {
    QString line;
    while (journey.readLine(line, 30000))
      if (line.startsWith(QLatin1String("drop"))) return line;
    return QStringLiteral("(no drop)");
  }
};

TEST_F(TreeDragJourney, OnlyLiveNodesOfThisProgramAreDropped) {
  Journey journey(QStringLiteral("tree_drag"));
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(QString::fromUtf8(qvtest::BuildPath("QV_DRAG_TREE_WINDOW")),
                            {QStringLiteral("--title"), QStringLiteral("QV drag site"), QStringLiteral("--at"),
                             QStringLiteral("20,20"), QStringLiteral("--sites")}));
  QString line;
  Ready site;
  ASSERT_TRUE(journey.readLine(line) && parseReady(line, site)) << line.toStdString();
  ASSERT_NE(journey.waitForWindow(QStringLiteral("QV drag site")), 0UL);

  qvtest::ChildProcess other;
  ASSERT_TRUE(other.start({"env", ("DISPLAY=" + journey.display()).toStdString(), "QT_QPA_PLATFORM=xcb",
                           qvtest::BuildPath("QV_DRAG_TREE_WINDOW"), "--title", "QV drag peer", "--at", "1000,20"},
                          qvtest::ChildIo{qvtest::ChildOutput::Capture, qvtest::ChildOutput::Inherit}));
  std::string otherLine;
  Ready peer;
  ASSERT_TRUE(other.readLine(otherLine, 30000) && parseReady(QString::fromStdString(otherLine), peer));
  ASSERT_NE(journey.waitForWindow(QStringLiteral("QV drag peer")), 0UL);
  journey.screenshot(QStringLiteral("01-windows"));

  // 1: inside the program, the channel arrives as itself (kind 3, ID 20).
  drag(journey, site.row, site.site, QStringLiteral("site"));
  EXPECT_EQ(dropLine(journey), QStringLiteral("drop accepted 3 20"));
  journey.screenshot(QStringLiteral("02-own-drop"));

  // 2: the same channel of the same tree, dragged from another program.
  drag(journey, peer.row, site.site, QStringLiteral("site"));
  EXPECT_EQ(dropLine(journey), QStringLiteral("drop refused"));
  journey.screenshot(QStringLiteral("03-foreign-drop"));

  // 3: the channel's node is deleted while the drag is under way.
  drag(journey, site.row, site.staleSite, QStringLiteral("stale"));
  EXPECT_EQ(dropLine(journey), QStringLiteral("drop refused"));
  journey.screenshot(QStringLiteral("04-stale-drop"));

  EXPECT_EQ(journey.waitExit(100), -1) << "the drop site is still running";
  EXPECT_EQ(other.waitExit(100), -1) << "the other program is still running";
}

}  // namespace
