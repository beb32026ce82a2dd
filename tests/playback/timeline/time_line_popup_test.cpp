// The time line's record-type pop-up: the all box follows the two type
// boxes, OK reports the type chosen, and it opens with a window's type.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>

#include "playback/timeline/QvCheckBox.h"
#include "playback/timeline/QvToolButton.h"
#include "playback/timeline/TimeLineFixture.h"
#include "playback/timeline/Widget_Playback_TimeCtrl_Popup_Menu.h"

namespace {

// Reaches the pop-up through the line that owns the window types, so opening, choosing and storing
// are tested together.
class TimeLinePopup : public pbtest::TimeLineFixture {
 protected:
  Widget_Playback_TimeCtrl_Popup_Menu* popup() const { return line->getPopupMenu(); }
  // The type OK reports.
  int confirmed() {
    // The spy has to exist before the click to catch the signal. Its second argument is the type;
    // -100 matches no type used here, so a missing or repeated signal fails the caller's
    // comparison.
    QSignalSpy changed(popup(), &Widget_Playback_TimeCtrl_Popup_Menu::RecTypeChanged);
    popup()->m_pBtnOk->click();
    return changed.count() == 1 ? changed.at(0).at(1).toInt() : -100;
  }
};

TEST_F(TimeLinePopup, BuiltAsASmallPopup) {
  EXPECT_TRUE(popup()->windowFlags().testFlag(Qt::Popup));
  EXPECT_EQ(popup()->size(), QSize(165, 135));
  EXPECT_EQ(popup()->m_pChkAll->text(), QStringLiteral("T14"));
  EXPECT_EQ(popup()->m_pChkType2->text(), QStringLiteral("T1"));
  EXPECT_EQ(popup()->m_pChkType1->text(), QStringLiteral("T49"));
  EXPECT_EQ(popup()->m_pBtnOk->text(), QStringLiteral("T45"));
  EXPECT_EQ(popup()->m_pBtnCancel->text(), QStringLiteral("T28"));
  EXPECT_FALSE(popup()->m_pChkAll->isTristate());
}

TEST_F(TimeLinePopup, TheAllBoxFollowsTheTypeBoxesAndOkReportsTheType) {
  struct Step {
    QCheckBox* click;
    Qt::CheckState all;
    int type;
  };
  QvCheckBox* type1 = popup()->m_pChkType1;
  QvCheckBox* type2 = popup()->m_pChkType2;
  QvCheckBox* all = popup()->m_pChkAll;
  // The steps build on each other, starting from two unchecked boxes, so their order matters. The
  // reported type is 1 or 2 for a single box, -1 for both and 0 for none.
  const Step steps[] = {
      {type1, Qt::PartiallyChecked, 1},  // only type 1
      {type2, Qt::Checked, -1},          // both
      {type1, Qt::PartiallyChecked, 2},  // only type 2
      {type2, Qt::Unchecked, 0},         // none
      {all, Qt::Checked, -1},            // all checks both
      {all, Qt::Unchecked, 0},           // and clears both
      {type2, Qt::PartiallyChecked, 2},
      {all, Qt::Checked, -1},            // partial: a click checks all
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].click->click();
    EXPECT_EQ(all->checkState(), steps[i].all) << "step " << i;
    EXPECT_EQ(confirmed(), steps[i].type) << "step " << i;
  }
  EXPECT_TRUE(type1->isChecked());
  EXPECT_TRUE(type2->isChecked());
  // QCheckBox turns tristate on by itself when it is set to partially checked. It must be off
  // again afterwards, or clicks on the all box would also stop at the partial state.
  EXPECT_FALSE(all->isTristate());
}

TEST_F(TimeLinePopup, OpensWithTheWindowsTypeAndStoresTheChoice) {
  const QList<QvToolButton*> menus = line->findChildren<QvToolButton*>();
  ASSERT_EQ(menus.size(), 16);
  line->setRectType(3, 2);
  // The button's place in the list is the window's number: button 3 opens the pop-up with the type
  // just stored for window 3.
  line->popupMenuResponse(menus.at(3));
  EXPECT_TRUE(popup()->isVisible());
  EXPECT_EQ(popup()->index(), 3);
  EXPECT_TRUE(popup()->m_pChkType2->isChecked());
  EXPECT_FALSE(popup()->m_pChkType1->isChecked());
  popup()->m_pBtnOk->click();
  // OK writes to the window the pop-up was opened for, so index has to be right before the click.
  EXPECT_EQ(line->recordType(3), 2);
  popup()->m_pChkType1->click();  // both: all
  popup()->m_pBtnOk->click();
  EXPECT_EQ(line->recordType(3), -1);
  EXPECT_TRUE(popup()->isVisible()) << "OK leaves it open";
  popup()->m_pBtnCancel->click();
  EXPECT_FALSE(popup()->isVisible());

  // Window 5 was not given a type, which shows that -1 is what a window starts with.
  line->popupMenuResponse(menus.at(5));  // type -1: all
  EXPECT_EQ(popup()->index(), 5);
  EXPECT_TRUE(popup()->m_pChkType1->isChecked());
  EXPECT_TRUE(popup()->m_pChkType2->isChecked());
  popup()->hide();
  line->setRectType(6, 1);
  line->popupMenuResponse(menus.at(6));
  EXPECT_FALSE(popup()->m_pChkType2->isChecked());
  EXPECT_TRUE(popup()->m_pChkType1->isChecked());
  popup()->hide();

  // setIndex with type 2 leaves the other box as it is.
  popup()->setIndex(7, 2);
  // Window 6 has just left type 1 checked, and setIndex adds type 2 to it. Both boxes are
  // therefore on, although the type passed is 2 alone.
  EXPECT_EQ(popup()->index(), 7);
  EXPECT_TRUE(popup()->m_pChkType2->isChecked());
  EXPECT_TRUE(popup()->m_pChkType1->isChecked());
  // Pressing a menu button opens the pop-up too.
  pbtest::sendMouse(menus.at(8), QEvent::MouseButtonPress, {0, 0});
  // The press alone opens it; no release is sent.
  EXPECT_EQ(popup()->index(), 8);
  popup()->hide();
}

}  // namespace
