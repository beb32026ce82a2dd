// The picture grid: each fill replaces every tile in reply order and selects
// the first new one; the selection follows clicks and never outlives its
// tile.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "playback/PlaybackTestSupport.h"
#include "playback/picture/DevicePicture.h"
#include "playback/picture/PictureTestSupport.h"
#include "playback/picture/QVPicPlayBackWidget.h"
#include "playback/picture/QVPlayBackImageWidget.h"

namespace {

class PictureGrid : public pbtest::PlaybackTest {
 protected:
  // Channel, seconds and the red part all follow i, so a tile can be matched to its place in the
  // reply: page(2, 5) gives channels 5 and 6 with seconds 0 and 1. The seconds stay valid up to a
  // count of 60, the red part up to 26.
  QList<QJsonObject> page(int count, int firstChannel = 0) {
    QList<QJsonObject> pictures;
    for (int i = 0; i < count; ++i)
      pictures << pictest::pictureObject(pictest::pictureFile(pictest::testImage(QColor(10 * i, 80, 120))),
                                         firstChannel + i, QJsonArray{23, 5, 1, 12, 0, i});
    return pictures;
  }
  bool selectedLooksSo(QVPlayBackImageWidget* tile) {
    return tile->styleSheet() == QLatin1String(QVPlayBackImageWidget::kSelectedStyle);
  }
};

TEST_F(PictureGrid, FillsInOrderAndSelectsTheFirstTile) {
  QVPicPlayBackWidget grid;
  grid.resize(700, 500);
  // The spy has to exist before the fill, or the signal would be missed.
  QSignalSpy finished(&grid, &QVPicPlayBackWidget::addPicPlayBackFinish);
  grid.AddPlayBackPicWidget(page(3));
  ASSERT_EQ(grid.tiles().size(), 3);
  EXPECT_EQ(finished.count(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(grid.tiles()[i]->channel(), i);
    EXPECT_EQ(grid.tiles()[i]->pictureTime().time().second(), i);
    EXPECT_FALSE(grid.tiles()[i]->picture().isEmpty());
  }
  // The selection is static, one for the whole class and not one per grid.
  EXPECT_EQ(QVPlayBackImageWidget::selected(), grid.tiles()[0]);
  EXPECT_TRUE(selectedLooksSo(grid.tiles()[0]));
  EXPECT_FALSE(selectedLooksSo(grid.tiles()[1]));
}

TEST_F(PictureGrid, AClickMovesTheSelectionAndARefillSelectsItsOwnFirstTile) {
  QVPicPlayBackWidget grid;
  grid.resize(700, 500);
  grid.show();
  grid.AddPlayBackPicWidget(page(3));
  // This pointer is good until the refill below, which replaces the tiles; do not use it after
  // that.
  QVPlayBackImageWidget* third = grid.tiles()[2];
  QTest::mouseClick(third, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(QVPlayBackImageWidget::selected(), third);
  EXPECT_TRUE(selectedLooksSo(third));
  EXPECT_FALSE(selectedLooksSo(grid.tiles()[0]));
  QTest::mouseClick(grid.tiles()[1], Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(QVPlayBackImageWidget::selected(), third) << "only the left button selects";

  grid.AddPlayBackPicWidget(page(2, 5));
  ASSERT_EQ(grid.tiles().size(), 2);
  EXPECT_EQ(grid.tiles()[0]->channel(), 5);
  EXPECT_EQ(QVPlayBackImageWidget::selected(), grid.tiles()[0]);
}

TEST_F(PictureGrid, AnEmptyFillLeavesNoTileAndNoSelection) {
  QVPicPlayBackWidget grid;
  grid.AddPlayBackPicWidget(page(4));
  // Selects the last tile, so that the selection the fill must clear is not the default first one.
  grid.tiles()[3]->DrawColorRect();
  QSignalSpy finished(&grid, &QVPicPlayBackWidget::addPicPlayBackFinish);
  grid.AddPlayBackPicWidget({});
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(grid.tiles().isEmpty());
  // No event loop runs between fill and check, so the old tiles must be gone when the call
  // returns, not merely due for deletion.
  EXPECT_TRUE(grid.findChildren<QVPlayBackImageWidget*>().isEmpty());
  EXPECT_EQ(QVPlayBackImageWidget::selected(), nullptr) << "the destroyed tile left no selection";
  // A selection into a destroyed tile would be touched here.
  QVPlayBackImageWidget other(QByteArray(), 0, {});
  other.DrawColorRect();
  EXPECT_EQ(QVPlayBackImageWidget::selected(), &other);
}

TEST_F(PictureGrid, ABadPictureLeavesAnEmptyTile) {
  QVPicPlayBackWidget grid;
  QList<QJsonObject> pictures = page(2);
  // The percent sign is outside the Base64 alphabet. The undecodable picture still takes its
  // place, so the good one stays at index 1.
  pictures[0][QStringLiteral("Image")] = QStringLiteral("%%%%");
  grid.AddPlayBackPicWidget(pictures);
  ASSERT_EQ(grid.tiles().size(), 2);
  EXPECT_TRUE(grid.tiles()[0]->picture().isEmpty());
  // Captions count channels from 1, the reply from 0.
  EXPECT_EQ(grid.tiles()[0]->captionText(), QStringLiteral("[CH1]"));
  EXPECT_FALSE(grid.tiles()[1]->picture().isEmpty());
}

}  // namespace
