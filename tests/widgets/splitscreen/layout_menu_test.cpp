// The layout pop-up: its eighteen buttons and the indexes they emit, the
// hidden 128 button, and the limits with the sizes they give.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QToolButton>

#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"

TEST(LayoutMenu, EachButtonEmitsItsLayoutIndexAndShowsItsWindowCount) {
  QVVideoScreenLayoutMenu menu;
  EXPECT_EQ(menu.objectName(), "QVVideoScreenLayoutMenu");
  EXPECT_EQ(menu.size(), QSize(270, 127));
  EXPECT_TRUE(menu.windowFlags().testFlag(Qt::Popup));
  const QList<QToolButton*> buttons = menu.buttons();
  ASSERT_EQ(buttons.size(), 18);
  QSignalSpy chosen(&menu, &QVVideoScreenLayoutMenu::currentIndexChanged);
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    QToolButton* button = buttons.at(i);
    EXPECT_EQ(button->objectName(), "toolbutton");
    EXPECT_EQ(button->iconSize(), QSize(36, 36));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(button->icon().isNull());
    // The text is the window count of the layout the button emits.
    EXPECT_EQ(button->text().toInt(), QVVideoScreenLayoutManager::instance()->getLayout(i)->count());
    EXPECT_EQ(button->isHidden(), i == 17);
    button->click();
    ASSERT_EQ(chosen.count(), i + 1);
    EXPECT_EQ(chosen.last().at(0).toInt(), i);
  }
  EXPECT_TRUE(menu.isHidden());  // a click does not close it: the owner does
}

TEST(LayoutMenu, LimitsHideTheLargerLayoutsAndSizeThePopup) {
  const struct {
    int limit;
    int visible;  // buttons left showing, from the first
    QSize size;
  } cases[] = {{64, 17, {290, 212}}, {9, 5, {245, 84}},   {4, 2, {110, 84}},    {10, 7, {290, 148}},
               {12, 7, {290, 148}},  {17, 12, {290, 212}}, {128, 17, {290, 276}}, {500, 17, {290, 276}},
               {0, 0, {20, 84}},     {8, 4, {200, 84}},    {6, 3, {155, 84}},    {13, 9, {290, 148}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    QVVideoScreenLayoutMenu menu;
    menu.setLayoutNums(c.limit);
    EXPECT_EQ(menu.size(), c.size);
    EXPECT_EQ(menu.minimumSize(), c.size);
    const QList<QToolButton*> buttons = menu.buttons();
    for (int i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons.at(i)->isHidden(), i >= c.visible) << i;
  }
}

TEST(LayoutMenu, ARaisedLimitShowsNoButtonAgain) {
  QVVideoScreenLayoutMenu menu;
  menu.setLayoutNums(4);
  menu.setLayoutNums(64);
  EXPECT_EQ(menu.size(), QSize(290, 212));
  EXPECT_FALSE(menu.buttons().at(1)->isHidden());
  EXPECT_TRUE(menu.buttons().at(2)->isHidden());
}
