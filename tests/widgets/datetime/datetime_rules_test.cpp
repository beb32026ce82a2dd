// The date-time editor's rules: the drop-down zone, the popup's size on
// ordinary and large screens, its place beside the editor, the half hours
// and the confirmed value.
#include <gtest/gtest.h>

#include "widgets/datetime/DateTimeRules.h"

namespace {

using qvDateTimeRules::confirmed;
using qvDateTimeRules::halfHours;
using qvDateTimeRules::halfHourTime;
using qvDateTimeRules::opensPopup;
using qvDateTimeRules::popupCorner;
using qvDateTimeRules::PopupSizes;
using qvDateTimeRules::popupSizes;

TEST(DateTimeRules, TheRightmost17PixelsOpenThePopup) {
  EXPECT_FALSE(opensPopup(0, 200));
  EXPECT_FALSE(opensPopup(182, 200));
  EXPECT_TRUE(opensPopup(183, 200));
  EXPECT_TRUE(opensPopup(199, 200));
}

TEST(DateTimeRules, PopupSizeByScreen) {
  struct Case {
    QSize screen;
    QSize popup;
    int sideFrame;
  };
  const Case cases[] = {
      {QSize(1920, 1080), QSize(323, 238), 200},
      {QSize(2560, 1440), QSize(323, 238), 200},
      {QSize(1366, 768), QSize(323, 238), 200},
      {QSize(3840, 2160), QSize(552, 390), 337},
      // A whole multiple of 1080 in height on a narrower screen.
      {QSize(1920, 2160), QSize(276, 390), 337},
      {QSize(5760, 3240), QSize(829, 585), 506},
  };
  for (const Case& c : cases) {
    const PopupSizes sizes = popupSizes(c.screen);
    EXPECT_EQ(sizes.popup, c.popup) << c.screen.width() << "x" << c.screen.height();
    EXPECT_EQ(sizes.sideFrameHeight, c.sideFrame) << c.screen.width() << "x" << c.screen.height();
  }
}

TEST(DateTimeRules, PopupBesideTheEditor) {
  const QSize screen(1920, 1080);
  const QSize popup(323, 238);
  struct Case {
    QRect editor;
    QPoint corner;
  };
  const Case cases[] = {
      // Upper left quarter: on the right, tops aligned.
      {QRect(100, 100, 200, 24), QPoint(300, 100)},
      // Right half: on the left.
      {QRect(1500, 100, 200, 24), QPoint(1177, 100)},
      // Lower half: bottoms aligned.
      {QRect(100, 900, 200, 24), QPoint(300, 686)},
      {QRect(1500, 900, 200, 24), QPoint(1177, 686)},
      // Exactly at the middle counts as the left and upper half.
      {QRect(960, 540, 200, 24), QPoint(1160, 540)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(popupCorner(c.editor, screen, popup), c.corner) << c.editor.x() << "," << c.editor.y();
}

TEST(DateTimeRules, HalfHoursAndTheirTimes) {
  const QStringList entries = halfHours();
  ASSERT_EQ(entries.size(), 48);
  EXPECT_EQ(entries.first(), QStringLiteral("00:00"));
  EXPECT_EQ(entries.at(1), QStringLiteral("00:30"));
  EXPECT_EQ(entries.at(17), QStringLiteral("08:30"));
  EXPECT_EQ(entries.last(), QStringLiteral("23:30"));
  // The seconds the time editor had stay.
  EXPECT_EQ(halfHourTime(QStringLiteral("08:30"), QTime(15, 45, 10)), QTime(8, 30, 10));
  EXPECT_EQ(halfHourTime(QStringLiteral("00:00"), QTime(0, 0, 59)), QTime(0, 0, 59));
  EXPECT_EQ(halfHourTime(QStringLiteral("23:30"), QTime(1, 2, 0)), QTime(23, 30, 0));
  EXPECT_FALSE(halfHourTime(QStringLiteral("no time"), QTime(1, 2, 3)).isValid());
}

TEST(DateTimeRules, ConfirmedDateAndTime) {
  EXPECT_EQ(confirmed(QDate(2024, 2, 29), QTime(15, 45, 10)), QDateTime(QDate(2024, 2, 29), QTime(15, 45, 10)));
  EXPECT_EQ(confirmed(QDate(2000, 1, 1), QTime(0, 0, 0)), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
  // To the second: milliseconds go.
  EXPECT_EQ(confirmed(QDate(2036, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(2036, 12, 31), QTime(23, 59, 59)));
}

}  // namespace
