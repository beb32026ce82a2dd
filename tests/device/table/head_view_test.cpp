// The check-box header over the device table: a press on its box checks or
// unchecks every row and sends the new state, a press beside the box in its
// section sends the current state again, the rows' state comes back to the
// box; the box follows its section when sections move or scroll.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "EquipmentTableFixture.h"
#include "support/qt/QtTestWait.h"
#include "device/table/QVEquipmentHeadView.h"

namespace qvtest {
namespace {

class HeadView : public EquipmentTableFixture {
 protected:
  void SetUp() override {
    EquipmentTableFixture::SetUp();
    addRows({{}, {}, {}, {}});
  }
  // A click: the header takes the next press only after a release.
  void pressHeader(const QPoint& pos) { QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, pos); }
  QList<int> rowStates() const {
    QList<int> out;
    for (int r = 0; r < model.rowCount(); ++r) out << checkState(r);
    return out;
  }
};

TEST_F(HeadView, PressOnTheBoxChecksOrUnchecksEveryRow) {
  struct Case {
    const char* what;
    QList<int> rows;
    int shown;  // the header's state from the rows
    int sent;
  };
  const Case cases[] = {
      {"all checked", {2, 2, 2, 2}, 2, 0},
      {"some checked", {2, 0, 2, 0}, 1, 2},
      {"none checked", {0, 0, 0, 0}, 0, 2},
  };
  for (const Case& c : cases) {
    setChecks(c.rows);
    EXPECT_EQ(header->checkState(), c.shown) << c.what;
    QSignalSpy sent(header, &QVEquipmentHeadView::checkStateChange);
    pressHeader(header->checkBoxRect(0).center());
    ASSERT_EQ(sent.count(), 1) << c.what;
    EXPECT_EQ(sent.at(0).at(0).toInt(), c.sent) << c.what;
    EXPECT_EQ(header->checkState(), c.sent) << c.what;
    EXPECT_EQ(rowStates(), (QList<int>{c.sent, c.sent, c.sent, c.sent})) << c.what;
  }
}

TEST_F(HeadView, PressBesideTheBoxSendsTheCurrentStateAgain) {
  const QPoint beside(header->sectionSize(0) - 4, header->height() / 2);
  ASSERT_FALSE(header->checkBoxRect(0).contains(beside));
  for (const int shown : {2, 0, 1}) {
    header->onCheckStateChangeToTable(shown);
    QSignalSpy sent(header, &QVEquipmentHeadView::checkStateChange);
    pressHeader(beside);
    ASSERT_EQ(sent.count(), 1) << shown;
    EXPECT_EQ(sent.at(0).at(0).toInt(), shown);
    EXPECT_EQ(header->checkState(), shown);
  }
  // Another section: the standard handling only.
  QSignalSpy sent(header, &QVEquipmentHeadView::checkStateChange);
  QSignalSpy pressed(header, &QHeaderView::sectionPressed);
  pressHeader(QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
  EXPECT_EQ(sent.count(), 0);
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed.at(0).at(0).toInt(), 3);
}

TEST_F(HeadView, TheBoxFollowsItsSectionWhenSectionsMoveOrScroll) {
  EXPECT_EQ(header->checkBoxRect(0), QRect(3, 9, 13, 13));
  header->moveSection(0, 2);  // the check section now third: after sections 1 and 2
  const int left = 3 + header->sectionSize(1) + header->sectionSize(2);
  EXPECT_EQ(header->checkBoxRect(2), QRect(left, 9, 13, 13));
  QSignalSpy sent(header, &QVEquipmentHeadView::checkStateChange);
  pressHeader(header->checkBoxRect(2).center());
  ASSERT_EQ(sent.count(), 1);
  EXPECT_EQ(sent.at(0).at(0).toInt(), 2);
  EXPECT_EQ(rowStates(), (QList<int>{2, 2, 2, 2}));

  view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view.resize(400, 280);
  ASSERT_TRUE(waitUntil([this] { return view.horizontalScrollBar()->maximum() > 30; }));
  view.horizontalScrollBar()->setValue(30);
  ASSERT_EQ(header->offset(), 30);
  EXPECT_EQ(header->checkBoxRect(2), QRect(left - 30, 9, 13, 13));
  pressHeader(header->checkBoxRect(2).center());
  ASSERT_EQ(sent.count(), 2);
  EXPECT_EQ(sent.at(1).at(0).toInt(), 0) << "the scrolled box took the press";
}

}  // namespace
}  // namespace qvtest
