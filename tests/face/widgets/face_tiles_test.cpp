// The face picture tile by display type (what each hides, what a press
// does), the event picture's play mark and dark fill, the compare grid's
// fills, deletions and read-backs, and the check-box delegate of role 361.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "face/widgets/FacePlayMarkPicWidget.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVComparePicWidget.h"
#include "face/widgets/QVFaceIDModelDelege.h"
#include "face/widgets/QVFaceImageWidget.h"
#include "widgets/WidgetTestServices.h"

using namespace facewidgettest;

namespace {

// Drives the widgets and the delegate directly, with synthetic events and no item view, and
// compares signals, pixels and records with literal values. Tile signals go into one shared list
// where their order matters and into signal spies where counts do. Grid tests pass records from
// compareRecord() to AddPicWidget(), and titles() and ids() turn the outcome back into plain
// lists. Delegate tests put one value into the one-cell model of a DelegateBed, send events at the
// check indicator's rectangle and read the value again. The fixture keeps no state; SetUp installs
// the widget services before a test builds its widgets.
class FaceTiles : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::installWidgetServices(); }
};

// ---- The tile by display type ---------------------------------------------------------

TEST_F(FaceTiles, EachDisplayTypeHidesItsPartsAndPressesAsItSays) {
  // toggles tells whether a left press flips the check box, which is separate from whether the box
  // is shown: type 5 hides its box and still toggles, while types 1 and 4 show theirs and just
  // report the click.
  struct Case {
    int type;
    bool bottomHidden, similarityHidden, checkHidden, toggles;
  };
  const Case cases[] = {
      {0, true, false, false, true},  {1, false, false, false, false}, {2, false, true, false, true},
      {3, true, false, false, true},  {4, false, false, false, false}, {5, false, false, true, true},
      {9, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QVFaceImageWidget tile(pictureBytes(Qt::red), c.type);
    tile.m_nPicId = 4000 + c.type;
    // The tile is not shown here, so isVisible() would be false for all its parts. isHidden()
    // tells apart the parts that were hidden on their own.
    EXPECT_EQ(tile.bottomBar()->isHidden(), c.bottomHidden);
    EXPECT_EQ(tile.similarityLabel()->isHidden(), c.similarityHidden);
    EXPECT_EQ(tile.checkBox()->isHidden(), c.checkHidden);
    EXPECT_FALSE(tile.titleLabel()->isHidden());
    EXPECT_TRUE(tile.picWidget()->hasImage()) << "decoded when made";
    EXPECT_EQ(tile.picWidget()->size(), QSize(154, 150));

    // The check box's change comes before the click.
    QStringList order;
    // Both signals append to the same list, because two separate spies would give the counts but
    // not which signal came first.
    QObject::connect(&tile, &QVFaceImageWidget::sendChkStatus,
                     [&](int state) { order << QStringLiteral("check %1").arg(state); });
    QObject::connect(&tile, &QVFaceImageWidget::picIsClick,
                     [&](qint64 id) { order << QStringLiteral("click %1").arg(id); });
    // The other buttons go first, while the list is still empty and the box unchecked, so any
    // reaction to them shows up at once.
    press(&tile, Qt::RightButton);
    press(&tile, Qt::MiddleButton);
    EXPECT_TRUE(order.isEmpty()) << "other buttons do nothing";
    EXPECT_FALSE(tile.isSel());

    press(&tile, Qt::LeftButton);
    const QString click = QStringLiteral("click %1").arg(4000 + c.type);
    if (c.toggles) {
      // The 2 is Qt::Checked: a new tile starts unchecked, so one press checks it. For type 0 the
      // list reads "check 2", "click 4000".
      EXPECT_EQ(order, QStringList({"check 2", click}));
      EXPECT_TRUE(tile.isSel());
    } else {
      EXPECT_EQ(order, QStringList({click}));
      EXPECT_FALSE(tile.isSel());
    }
  }
}

TEST_F(FaceTiles, TextsAndTheCheckBoxAreTheTilesOwn) {
  QVFaceImageWidget tile(QByteArray(), 1);
  EXPECT_FALSE(tile.picWidget()->hasImage());
  // Markup makes the text format matter: a label that guesses the format would show a bold Ann,
  // though the stored text would read back the same.
  tile.setTitleText(QStringLiteral("<b>Ann</b>"));
  tile.setChNameText(QStringLiteral("Ch3"));
  tile.setSimilarityText(QStringLiteral("87.5%"));
  EXPECT_EQ(tile.getTitleText(), "<b>Ann</b>");
  EXPECT_EQ(tile.titleLabel()->textFormat(), Qt::PlainText) << "device texts show as plain text";
  EXPECT_EQ(tile.channelLabel()->text(), "Ch3");
  EXPECT_EQ(tile.similarityLabel()->text(), "87.5%");
  QSignalSpy checks(&tile, &QVFaceImageWidget::sendChkStatus);
  tile.setChkState(true);
  tile.setChkState(true);
  tile.setChkState(false);
  // The second setChkState(true) finds the box already checked and sends nothing, so three calls
  // give two signals. A wrong count stops the test here, before at(1) could run past the end of
  // the spy.
  ASSERT_EQ(checks.count(), 2) << "only changes are told";
  EXPECT_EQ(checks.at(0).at(0).toInt(), int(Qt::Checked));
  EXPECT_EQ(checks.at(1).at(0).toInt(), int(Qt::Unchecked));
}

// ---- The play mark --------------------------------------------------------------------------

TEST_F(FaceTiles, ThePlayMarkSitsInTheMiddleAndAnEmptyPictureIsDark) {
  // The mark is 38 pixels square and centred: (154 - 38) / 2 = 58 and (150 - 38) / 2 = 56. In the
  // next size 117 / 2 and 113 / 2 lose their halves and give the same corner.
  EXPECT_EQ(FacePlayMarkPicWidget::markRect(QSize(154, 150)), QRect(58, 56, 38, 38));
  EXPECT_EQ(FacePlayMarkPicWidget::markRect(QSize(155, 151)), QRect(58, 56, 38, 38)) << "halves toward zero";
  EXPECT_EQ(FacePlayMarkPicWidget::markRect(QSize(400, 200)), QRect(181, 81, 38, 38));

  // Two colours far from each other and from the dark fill, so a pixel tells which layer it shows:
  // the picture, the fill, or the ground where the widget painted nothing.
  const QRgb green = qRgb(0, 255, 0), ground = qRgb(255, 0, 255);
  FacePlayMarkPicWidget pic;
  pic.resize(154, 150);
  pic.setPicture(pictureBytes(QColor(green)));
  // Without the mark: the picture alone.
  QImage shown = render(pic, QColor(ground));
  EXPECT_EQ(shown.pixel(77, 75), green);

  pic.setPlayMark(true);
  shown = render(pic, QColor(ground));
  // The mark's round plate reaches the middle of each side of its square;
  // the picture shows around it.
  for (const QPoint& inside : {QPoint(58, 75), QPoint(95, 75), QPoint(77, 56), QPoint(77, 93), QPoint(77, 75)})
    EXPECT_NE(shown.pixel(inside), green) << inside.x() << "," << inside.y();
  // The mark covers x 58 to 95 and y 56 to 93, as 58 + 38 - 1 = 95. The first four points lie one
  // pixel beyond its sides, so a mark that is moved or grown by a pixel fails.
  for (const QPoint& outside : {QPoint(57, 75), QPoint(96, 75), QPoint(77, 55), QPoint(77, 94), QPoint(2, 2)})
    EXPECT_EQ(shown.pixel(outside), green) << outside.x() << "," << outside.y();

  // No bytes: the whole area dark, no mark; without the mark nothing at all.
  pic.setPicture(QByteArray());
  shown = render(pic, QColor(ground));
  // The first and last pixels of the 154 by 150 area show that the fill reaches the corners; the
  // middle one shows that no mark lies on it.
  for (const QPoint& p : {QPoint(0, 0), QPoint(77, 75), QPoint(153, 149)}) EXPECT_EQ(shown.pixel(p), qRgb(18, 27, 35));
  pic.setPlayMark(false);
  EXPECT_EQ(render(pic, QColor(ground)).pixel(77, 75), ground);
}

// ---- The compare grid -------------------------------------------------------------------------

QJsonObject compareRecord(int id, const QColor& colour) {
  return QJsonObject{{"Id", id}, {"Image1", pictureText(colour)}};
}

QStringList titles(const FacePicGrid& grid) {
  QStringList out;
  for (QVFaceImageWidget* tile : grid.tiles()) out << tile->getTitleText();
  return out;
}

// A record without a numeric Id comes out as 0, so it shows up in a comparison instead of being
// dropped.
QList<int> ids(const QList<QJsonObject>& records) {
  QList<int> out;
  for (const QJsonObject& r : records) out << r.value("Id").toInt();
  return out;
}

TEST_F(FaceTiles, TheCompareGridNumbersItsTilesAndReplacesThemOnEveryFill) {
  QVComparePicWidget grid;
  // This spy lives through several fills and is not cleared, so the later count of 3 covers the
  // first fill, its replacement and the empty one.
  QSignalSpy finished(&grid, &QVComparePicWidget::addPicFinish);
  grid.AddPicWidget({compareRecord(11, Qt::red), compareRecord(12, Qt::green), QJsonObject{{"Id", 13}}});
  EXPECT_EQ(titles(grid), QStringList({"1", "2", "3"}));
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(grid.tiles().at(0)->picWidget()->hasImage());
  EXPECT_FALSE(grid.tiles().at(2)->picWidget()->hasImage()) << "a record without a picture still has its tile";
  for (QVFaceImageWidget* tile : grid.tiles()) {
    EXPECT_EQ(tile->type(), 0);
    EXPECT_TRUE(tile->bottomBar()->isHidden());
    EXPECT_EQ(tile->parentWidget(), &grid);
  }

  // The QPointer turns null when the tile is destroyed. It is checked right after the fill, so the
  // old tiles must be gone when AddPicWidget() returns, not at some later turn of the event loop.
  QPointer<QVFaceImageWidget> old = grid.tiles().first();
  grid.AddPicWidget({compareRecord(21, Qt::blue), compareRecord(22, Qt::blue)});
  EXPECT_TRUE(old.isNull()) << "the old tiles are deleted";
  EXPECT_EQ(titles(grid), QStringList({"1", "2"}));
  // The list starts with a record of its own to show that getSelPic() appends. With false it takes
  // the tiles whether ticked or not: none is ticked here, yet 21 and 22 both arrive.
  QList<QJsonObject> all{QJsonObject{{"Id", 1}}};
  grid.getSelPic(all, false);
  EXPECT_EQ(ids(all), QList<int>({1, 21, 22}));

  grid.AddPicWidget({});
  EXPECT_EQ(grid.count(), 0);
  EXPECT_EQ(finished.count(), 3) << "also for an empty list";

  // The type of later fills; the tiles already there keep theirs.
  grid.AddPicWidget({compareRecord(31, Qt::red)});
  // Type 5 is chosen because its hidden check box gives a second, visible sign that the new type
  // took effect.
  grid.setType(5);
  EXPECT_EQ(grid.tiles().first()->type(), 0);
  grid.AddPicWidget({compareRecord(41, Qt::red)});
  EXPECT_EQ(grid.tiles().first()->type(), 5);
  EXPECT_TRUE(grid.tiles().first()->checkBox()->isHidden());
}

TEST_F(FaceTiles, TheCompareGridHandsBackTickedRecordsInDisplayOrderAndDeletesThem) {
  QVComparePicWidget grid;
  grid.AddPicWidget({compareRecord(1, Qt::red), compareRecord(2, Qt::red), compareRecord(3, Qt::red),
                     compareRecord(4, Qt::red)});
  QSignalSpy ticks(&grid, &QVComparePicWidget::picSelReq);

  QList<QJsonObject> none{QJsonObject{{"Id", 99}}};
  grid.getSelPic(none, true);
  EXPECT_EQ(ids(none), QList<int>({99})) << "nothing ticked: the list as it was";

  // Ticked last to first: the records still come in the order on screen.
  grid.tiles().at(3)->setChkState(true);
  grid.tiles().at(1)->setChkState(true);
  EXPECT_EQ(ticks.count(), 2);
  QList<QJsonObject> ticked;
  grid.getSelPic(ticked, true);
  EXPECT_EQ(ids(ticked), QList<int>({2, 4}));

  // delSelPic() also appends: 98 stays in front and the records of the deleted tiles follow in
  // display order. The spy is cleared first so that the two earlier ticks don't count.
  QList<QJsonObject> deleted{QJsonObject{{"Id", 98}}};
  ticks.clear();
  grid.delSelPic(deleted);
  EXPECT_EQ(ids(deleted), QList<int>({98, 2, 4}));
  EXPECT_EQ(titles(grid), QStringList({"1", "3"})) << "no renumbering";
  EXPECT_EQ(ticks.count(), 0) << "a deletion tells nothing";

  // Select all: one picSelReq per tile that changes.
  grid.tiles().at(0)->setChkState(true);
  ticks.clear();
  grid.setAllPicChkStates(true);
  // Tile "1" is already ticked, so selecting all changes just tile "3" and sends one signal.
  // Clearing all then changes both tiles, which brings the total to 3.
  ASSERT_EQ(ticks.count(), 1);
  EXPECT_EQ(ticks.first().first().toInt(), int(Qt::Checked));
  grid.setAllPicChkStates(false);
  EXPECT_EQ(ticks.count(), 3);
}

// ---- The delegate of role 361 ---------------------------------------------------------------

class DelegateProbe : public QVFaceIDModelDelege {
 public:
  using QVFaceIDModelDelege::initStyleOption;
};

// Everything editorEvent() needs without a view: a model with one item, the delegate, and an
// option with the geometry and state a view would supply. Each bed starts afresh, so no value
// carries over between cases.
struct DelegateBed {
  QStandardItemModel model{1, 1};
  DelegateProbe delegate;
  QStyleOptionViewItem option;

  // The model takes ownership of the item. The rectangle has to be set, since the style works out
  // the indicator's place from it.
  explicit DelegateBed(const QVariant& value, Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled) {
    auto* item = new QStandardItem(QStringLiteral("Ann"));
    item->setFlags(flags);
    item->setData(value, QVFaceIDModelDelege::kCheckRole);
    model.setItem(0, 0, item);
    option.rect = QRect(0, 0, 200, 30);
    option.state = QStyle::State_Enabled;
  }
  QModelIndex index() const { return model.index(0, 0); }
  QVariant value() const { return index().data(QVFaceIDModelDelege::kCheckRole); }
  // Asks the style where the check box lies instead of fixing coordinates, which differ between
  // styles. The delegate fills a copy of the option first, because the style places an indicator
  // according to the features set there.
  QRect indicator() {
    QStyleOptionViewItem styled(option);
    delegate.initStyleOption(&styled, index());
    return QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &styled, nullptr);
  }
  bool mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, at, button, button, Qt::NoModifier);
    return delegate.editorEvent(&event, &model, option, index());
  }
};

TEST_F(FaceTiles, TheDelegateDrawsAndTogglesTheCheckBoxOfRole361) {
  {
    // A text in the role, here this one, leaves the row without a check box; the number 2 below
    // gives a checked one.
    DelegateBed bed(QStringLiteral("UnShowCheckBox"));
    QStyleOptionViewItem styled(bed.option);
    bed.delegate.initStyleOption(&styled, bed.index());
    EXPECT_FALSE(styled.features & QStyleOptionViewItem::HasCheckIndicator);
  }
  {
    DelegateBed bed(2);
    QStyleOptionViewItem styled(bed.option);
    bed.delegate.initStyleOption(&styled, bed.index());
    EXPECT_TRUE(styled.features & QStyleOptionViewItem::HasCheckIndicator);
    EXPECT_EQ(styled.checkState, Qt::Checked);
    QStyleOptionViewItem untouched(bed.option);
    bed.delegate.initStyleOption(&untouched, QModelIndex());
    EXPECT_FALSE(untouched.features & QStyleOptionViewItem::HasCheckIndicator) << "an invalid index does nothing";
  }

  // The events go to one bed in order. result is what editorEvent() returned, which is separate
  // from whether the value changed.
  struct Case {
    const char* what;
    QVariant before;
    QList<QEvent::Type> events;
    bool inside;
    Qt::MouseButton button;
    bool result;  // of the last event
    QVariant after;
  };
  // Inside this test press names an event type and hides the press() helper that the tile test
  // calls.
  const QEvent::Type press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease,
                     dbl = QEvent::MouseButtonDblClick;
  // A press turns 0 or 1 into 2, and 2 into 0. A double click toggles as well, so press and double
  // click go 0, 2, 0. A release, or a press on the value 5, is taken without a change; presses
  // outside or with the right button are refused.
  const Case cases[] = {
      {"1 pressed inside", 1, {press}, true, Qt::LeftButton, true, 2},
      {"0 pressed inside", 0, {press}, true, Qt::LeftButton, true, 2},
      {"2 pressed inside", 2, {press}, true, Qt::LeftButton, true, 0},
      {"release inside", 0, {release}, true, Qt::LeftButton, true, 0},
      {"press outside", 0, {press}, false, Qt::LeftButton, false, 0},
      {"right button inside", 0, {press}, true, Qt::RightButton, false, 0},
      {"press then double click", 0, {press, dbl}, true, Qt::LeftButton, true, 0},
      {"another value is left", 5, {press}, true, Qt::LeftButton, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DelegateBed bed(c.before);
    const QRect indicator = bed.indicator();
    ASSERT_TRUE(indicator.isValid());
    // The outside point keeps the indicator's height and lies 40 pixels to its right, so just the
    // horizontal position decides.
    const QPoint at = c.inside ? indicator.center() : QPoint(indicator.right() + 40, indicator.center().y());
    bool result = false;
    for (QEvent::Type type : c.events) result = bed.mouse(type, at, c.button);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(bed.value().toInt(), c.after.toInt());
  }

  // A delegate made for a view goes with it.
  QPointer<QVFaceIDModelDelege> owned;
  {
    // A QObject deletes its children, so the delegate must go when owner leaves this block.
    QObject owner;
    owned = new QVFaceIDModelDelege(&owner);
  }
  EXPECT_TRUE(owned.isNull());

  // Not checkable, or no role-361 data: the delegate stays out.
  DelegateBed plain(0, Qt::ItemIsEnabled);
  EXPECT_FALSE(plain.mouse(press, plain.indicator().center()));
  // Braces are needed: noData(QVariant()) would declare a function instead of making a bed.
  DelegateBed noData{QVariant()};
  EXPECT_FALSE(noData.mouse(press, QPoint(5, 15)));
  // Any other event is taken and changes nothing.
  DelegateBed keyed(0);
  // Space is the key that commonly toggles a check box, so the unchanged 0 shows that this
  // delegate leaves the keyboard out.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  EXPECT_TRUE(keyed.delegate.editorEvent(&key, &keyed.model, keyed.option, keyed.index()));
  EXPECT_EQ(keyed.value().toInt(), 0);
}

}  // namespace
