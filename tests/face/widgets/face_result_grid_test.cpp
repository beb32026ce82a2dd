// The result grid's three fills (kinds, labels with UTC times, "Ch" and
// "CH", similarity formats, ids and forwarded clicks), the name filter,
// ticks read back in display order, and the quick-compare menu, offered
// only in face search mode and forgetting its tile on a refill.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include "face/service/FaceOperateObj.h"
#include "face/widgets/FaceSearchMode.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVFaceImageWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "widgets/WidgetTestServices.h"

using namespace facewidgettest;

namespace {

// Two static settings steer what the grid does: the engine type picks the kind of face tile, and
// the search mode decides whether the menu is offered. Both are set before and after each test, so
// a change made in one cannot leak into the next test of the same process.
class ResultGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    FaceOperateObj::s_EngineType = 0;
    FaceSearchMode::s_bFaceSearch = true;
  }
  void TearDown() override {
    FaceOperateObj::s_EngineType = 0;
    FaceSearchMode::s_bFaceSearch = true;
  }
  QVSearchPicWidget grid;
};

// The visible texts, kind and id of one tile. The expected values are brace-initialised, so the
// order of the fields matters.
struct Labels {
  QString title, channel, similarity;
  int kind;
  qint64 id;
};

Labels labelsOf(QVFaceImageWidget* tile) {
  return {tile->getTitleText(), tile->channelLabel()->text(), tile->similarityLabel()->text(), tile->type(),
          tile->m_nPicId};
}

TEST_F(ResultGrid, SnappedFacesShowTheirUtcTimeChannelAndSimilarity) {
  const QString face = pictureText(Qt::red);
  struct Case {
    QJsonObject record;
    Labels want;
  };
  // "Chn" counts from 0 and the label from 1, so 2 becomes "Ch3" and a missing value "Ch1".
  // Similarity is written with up to six significant digits (66.66666666 gives "66.6667%") and
  // stays empty when absent. A missing start time reads as 0, the start of 1970. The id 2^40 would
  // be lost in 32 bits.
  const Case cases[] = {
      {{{"UUId", 10001}, {"StartTime", 1714521600}, {"Chn", 2}, {"Similarity", 87.5}, {"FaceImage", face}},
       {"2024-05-01 00:00:00", "Ch3", "87.5%", 1, 10001}},
      {{{"UUId", 10002}, {"StartTime", 1709287199}, {"Chn", 0}, {"Similarity", 100}},
       {"2024-03-01 09:59:59", "Ch1", "100%", 1, 10002}},
      {{{"UUId", 10003}, {"Similarity", 66.66666666}}, {"1970-01-01 00:00:00", "Ch1", "66.6667%", 1, 10003}},
      {{{"UUId", qint64(1) << 40}, {"StartTime", 0}, {"Chn", 15}}, {"1970-01-01 00:00:00", "Ch16", "", 1, qint64(1) << 40}},
  };
  QList<QJsonObject> records;
  for (const Case& c : cases) records << c.record;
  QSignalSpy finished(&grid, &QVSearchPicWidget::addPicFinish);
  grid.AddPicWidget(records);
  // One signal for the whole fill, not one per tile.
  EXPECT_EQ(finished.count(), 1);
  ASSERT_EQ(grid.count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Labels got = labelsOf(grid.tiles().at(i));
    EXPECT_EQ(got.title, cases[i].want.title);
    EXPECT_EQ(got.channel, cases[i].want.channel);
    EXPECT_EQ(got.similarity, cases[i].want.similarity);
    EXPECT_EQ(got.kind, cases[i].want.kind);
    EXPECT_EQ(got.id, cases[i].want.id);
    EXPECT_EQ(grid.recordOf(grid.tiles().at(i)), cases[i].record) << "the very object handed in";
  }
  // Only the first record carries a face image.
  EXPECT_TRUE(grid.tiles().first()->picWidget()->hasImage());

  // A click on a face tile is forwarded with its id and ticks nothing.
  QSignalSpy clicks(&grid, &QVSearchPicWidget::picClickReq);
  press(grid.tiles().at(1), Qt::LeftButton);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.first().first().toLongLong(), 10002);
  EXPECT_FALSE(grid.tiles().at(1)->isSel());

  // The picker's engine: kind 2, the similarity hidden, a click ticks.
  FaceOperateObj::s_EngineType = 1;
  grid.AddPicWidget(records);
  EXPECT_EQ(grid.tiles().first()->type(), 2);
  EXPECT_TRUE(grid.tiles().first()->similarityLabel()->isHidden());
  // The grid has been refilled, so the tile is fetched anew, and this spy counts only the press
  // that follows.
  QSignalSpy ticks(&grid, &QVSearchPicWidget::picSelReq);
  press(grid.tiles().first(), Qt::LeftButton);
  EXPECT_TRUE(grid.tiles().first()->isSel());
  EXPECT_EQ(ticks.count(), 1);
}

TEST_F(ResultGrid, ObjectsAndGroupFacesFillTheirOwnWay) {
  // The time is 43200 seconds after midnight of 1 May 2024, hence 12:00:00. The similarity is
  // given on purpose, to show that it is left out of the tile.
  grid.AddHVPicWidget({{{"UUId", 501}, {"StartTime", 1714564800}, {"ObjectImage", pictureText(Qt::blue)},
                        {"Similarity", 50}}});
  ASSERT_EQ(grid.count(), 1);
  const Labels object = labelsOf(grid.tiles().first());
  EXPECT_EQ(object.kind, 4);
  EXPECT_EQ(object.title, "2024-05-01 12:00:00");
  EXPECT_EQ(object.channel, "CH1");
  EXPECT_EQ(object.similarity, "") << "objects carry no similarity";
  EXPECT_EQ(object.id, 501);
  EXPECT_TRUE(grid.tiles().first()->picWidget()->hasImage());
  QSignalSpy clicks(&grid, &QVSearchPicWidget::picClickReq);
  press(grid.tiles().first(), Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_FALSE(grid.tiles().first()->isSel());

  // Group faces: titled by name, no lower row, a click ticks and is not
  // forwarded.
  grid.AddGrpFacePic({{{"Id", 7}, {"Name", "Anna"}, {"Image1", pictureText(Qt::green)}, {"StartTime", 5}},
                      {{"Id", 8}, {"Name", "Bert"}}});
  ASSERT_EQ(grid.count(), 2);
  QVFaceImageWidget* anna = grid.tiles().first();
  EXPECT_EQ(anna->type(), 3);
  EXPECT_EQ(anna->getTitleText(), "Anna");
  EXPECT_TRUE(anna->bottomBar()->isHidden());
  // The record's "Id" of 7 is not copied into the tile's picture id, so code that needs it has to
  // go through the record.
  EXPECT_EQ(anna->m_nPicId, 0);
  EXPECT_TRUE(anna->picWidget()->hasImage());
  EXPECT_FALSE(grid.tiles().last()->picWidget()->hasImage());
  // The spy still holds the press on the object tile. Without this the final count of 0 could not
  // hold.
  clicks.clear();
  QSignalSpy ticks(&grid, &QVSearchPicWidget::picSelReq);
  press(anna, Qt::LeftButton);
  EXPECT_TRUE(anna->isSel());
  EXPECT_EQ(ticks.count(), 1);
  EXPECT_EQ(clicks.count(), 0);

  // An empty list empties the grid and still finishes.
  QSignalSpy finished(&grid, &QVSearchPicWidget::addPicFinish);
  grid.AddPicWidget({});
  EXPECT_EQ(grid.count(), 0);
  EXPECT_EQ(finished.count(), 1);
}

TEST_F(ResultGrid, TheNameFilterHidesTilesWhoseTitleLacksTheText) {
  grid.AddGrpFacePic({{{"Id", 1}, {"Name", "ANNA Berg"}}, {{"Id", 2}, {"Name", "Bert"}}, {{"Id", 3}, {"Name", "hanna"}}});
  struct Case {
    const char* text;
    QList<bool> hidden;
  };
  // The match ignores case and may sit anywhere in the title: "anna" keeps "ANNA Berg" and "hanna"
  // and hides "Bert". Each call judges all tiles afresh, so the empty text brings back those that
  // "x" had hidden.
  const Case cases[] = {
      {"anna", {false, true, false}},
      {"BERT", {true, false, true}},
      {"x", {true, true, true}},
      {"", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    grid.compareName(QString::fromUtf8(c.text));
    QList<bool> hidden;
    for (QVFaceImageWidget* tile : grid.tiles()) hidden << tile->isHidden();
    EXPECT_EQ(hidden, c.hidden);
  }
  // Hidden tiles still count for select-all and the read-back.
  grid.compareName(QStringLiteral("bert"));
  // Two of the three tiles are hidden at this point, yet all three are ticked and read back.
  grid.setAllPicChkStates(true);
  QList<QJsonObject> ticked;
  grid.getSelPic(ticked);
  EXPECT_EQ(ticked.size(), 3);
}

TEST_F(ResultGrid, TicksComeBackInDisplayOrderAfterWhatTheListHeld) {
  QList<QJsonObject> page;
  for (int i = 0; i < 5; ++i) page << QJsonObject{{"UUId", 100 + i}};
  grid.AddPicWidget(page);
  // Ticked last tile first, so a read-back in the order of ticking would differ from the display
  // order expected below.
  for (int i : {4, 0}) grid.tiles().at(i)->setChkState(true);
  QSignalSpy ticks(&grid, &QVSearchPicWidget::picSelReq);
  grid.setAllPicChkStates(true);
  // Only the three tiles whose state changes send a signal; 0 and 4 were ticked already. The value
  // 2 is Qt::Checked.
  ASSERT_EQ(ticks.count(), 3);
  for (const QList<QVariant>& t : ticks) EXPECT_EQ(t.first().toInt(), 2);
  grid.tiles().at(2)->setChkState(false);
  // The list starts with an entry of its own, which must survive in front: getSelPic() appends and
  // does not clear.
  QList<QJsonObject> out{QJsonObject{{"UUId", 1}}};
  grid.getSelPic(out);
  QList<int> ids;
  for (const QJsonObject& o : out) ids << o.value("UUId").toInt();
  // 102 is missing because the tile at index 2 was unticked again.
  EXPECT_EQ(ids, QList<int>({1, 100, 101, 103, 104}));
}

TEST_F(ResultGrid, QuickCompareIsOfferedOnlyInFaceModeAndForgetsItsTileOnARefill) {
  grid.resize(400, 300);
  grid.AddPicWidget({{{"UUId", 71}}, {{"UUId", 72}}});
  QSignalSpy compares(&grid, &QVSearchPicWidget::quickCompareReq);
  EXPECT_EQ(grid.quickCompareAction()->text(), "Quick compare");

  // Object search mode: no menu, and the press still reaches the tile (a
  // left press is forwarded as before).
  FaceSearchMode::s_bFaceSearch = false;
  // The mode is read at the time of the press, so switching it needs no refill.
  press(grid.tiles().at(1), Qt::RightButton);
  EXPECT_FALSE(grid.menu()->isVisible());
  EXPECT_EQ(grid.menuTile(), nullptr);

  FaceSearchMode::s_bFaceSearch = true;
  press(grid.tiles().at(1), Qt::LeftButton);
  EXPECT_FALSE(grid.menu()->isVisible()) << "only the right button opens it";
  press(grid.tiles().at(1), Qt::RightButton);
  EXPECT_TRUE(grid.menu()->isVisible());
  EXPECT_EQ(grid.menuTile(), grid.tiles().at(1));
  // (77, 112) is where press() hits the tile, in the tile's own coordinates, and the menu opens 2
  // pixels further on both axes. The check below allows a total deviation of one pixel.
  const QPoint expected = grid.tiles().at(1)->mapToGlobal(QPoint(77 + 2, 112 + 2));
  EXPECT_LE((grid.menu()->pos() - expected).manhattanLength(), 1) << "2 pixels right of and below the press";
  grid.quickCompareAction()->trigger();
  ASSERT_EQ(compares.count(), 1);
  // The request carries the id of the tile under the press, here the second record's 72.
  EXPECT_EQ(compares.first().first().toLongLong(), 72);
  grid.menu()->hide();

  // A refill while the menu's tile is remembered: the choice finds no tile
  // and asks nothing.
  press(grid.tiles().at(0), Qt::RightButton);
  // The refill replaces the tile the menu was opened on, so the remembered tile has to be dropped
  // with it or the action would work on a tile no longer in the grid.
  grid.AddPicWidget({{{"UUId", 81}}});
  EXPECT_EQ(grid.menuTile(), nullptr);
  grid.quickCompareAction()->trigger();
  // Still the one request from before the refill.
  EXPECT_EQ(compares.count(), 1);
  grid.menu()->hide();
}

}  // namespace
