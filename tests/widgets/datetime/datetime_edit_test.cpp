// The date-time editor offscreen: a press in its drop-down zone opens its
// popup on the editor's month and time (but not right after the popup
// closed), a half-hour entry keeps the seconds, and confirming writes the
// first selected date and the time back into the editor.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "core/services/QVTextSource.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "widgets/datetime/QvDateTimeEditPopup.h"
#include "widgets/datetime/DateTimeRules.h"

namespace {

// Time comes from m_now through the popup's clock, so a test moves it by assignment and never
// waits. m_now is declared before m_edit, so it is destroyed after it and outlives the popup's use
// of the clock.
class DateTimeEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    m_edit.setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The 10 seconds matter: the popup shows hours and minutes only, so they reveal whether a step
    // drops what it doesn't show.
    m_edit.setDateTime(QDateTime(QDate(2024, 2, 29), QTime(15, 45, 10)));
    // At width 200 the drop-down zone is x = 183 to 199, so the tests press at 195 to open and at
    // 100 to miss.
    m_edit.resize(200, 24);
    m_edit.move(40, 30);
    m_edit.popup()->setClock([this] { return m_now; });
    m_now = 10000;
    m_edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
  }
  void TearDown() override { m_edit.popup()->hide(); }
  void pressAt(int x) { QTest::mouseClick(&m_edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, 12)); }
  QvDateTimeEditPopup* popup() { return m_edit.popup(); }

  qint64 m_now = 0;
  QvDateTimeEdit m_edit;
};

TEST_F(DateTimeEdit, TheDropDownZoneOpensThePopupOnTheEditorsValue) {
  pressAt(100);
  EXPECT_FALSE(popup()->isVisible()) << "a press on the sections edits them";
  pressAt(195);
  ASSERT_TRUE(popup()->isVisible());
  // The calendar's current date is the first day of the month on view; the chosen day is held
  // apart, in getSelectDate().
  EXPECT_EQ(popup()->calendar()->GetCurrentDate(), QDate(2024, 2, 1));
  EXPECT_EQ(*popup()->calendar()->getSelectDate(), QDate(2024, 2, 29));
  EXPECT_EQ(popup()->timeEdit()->time(), QTime(15, 45, 10));
  EXPECT_EQ(popup()->timeEdit()->text(), QStringLiteral("15:45"));
  // Beside the editor, as the placement rules say for this screen.
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const QRect editor(m_edit.mapToGlobal(QPoint(0, 0)), m_edit.size());
  EXPECT_EQ(popup()->geometry().topLeft(), qvDateTimeRules::popupCorner(editor, screen, popup()->size()));
  EXPECT_EQ(popup()->size(), qvDateTimeRules::popupSizes(screen).popup);
}

TEST_F(DateTimeEdit, APressRightAfterThePopupClosedDoesNotReopenIt) {
  pressAt(195);
  ASSERT_TRUE(popup()->isVisible());
  // The wait counts from the closing, not the opening: the popup opened at 10000 and closed at
  // 20000, so the press at 20300 is 300 after closing and still refused, though 10300 after
  // opening.
  m_now = 20000;
  popup()->hide();  // a click outside closes a popup
  m_now = 20300;
  pressAt(195);
  EXPECT_FALSE(popup()->isVisible());
  // 301 after the closing opens it again. The refused press at 20300 did not restart the wait, or
  // this one would come only 1 later.
  m_now = 20301;
  pressAt(195);
  EXPECT_TRUE(popup()->isVisible());
}

TEST_F(DateTimeEdit, AHalfHourKeepsTheSecondsAndConfirmingSetsTheEditor) {
  pressAt(195);
  ASSERT_TRUE(popup()->isVisible());
  QSignalSpy changes(&m_edit, &QvDateTimeEdit::dateChangeEvent);
  const QList<QListWidgetItem*> entries = popup()->halfHourList()->findItems(QStringLiteral("08:30"), Qt::MatchExactly);
  ASSERT_EQ(entries.size(), 1);
  // Making the entry current is enough, without a click: 08:30 comes from its text and the 10
  // seconds from the time already in the editor.
  popup()->halfHourList()->setCurrentItem(entries.first());
  EXPECT_EQ(popup()->timeEdit()->time(), QTime(8, 30, 10));
  popup()->calendar()->setSelectDate(QDate(2024, 3, 5));
  QTest::mouseClick(popup()->confirmButton(), Qt::LeftButton);
  const QDateTime expected(QDate(2024, 3, 5), QTime(8, 30, 10));
  EXPECT_EQ(m_edit.dateTime(), expected);
  // Date and time both changed, yet listeners hear of it once, with the complete value.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.first().first().toDateTime(), expected);
  EXPECT_FALSE(popup()->isVisible());
}

TEST_F(DateTimeEdit, ClosingWithoutConfirmingChangesNothing) {
  pressAt(195);
  // The spy starts after the popup is open, so it counts only what selecting and closing would
  // send.
  QSignalSpy changes(&m_edit, &QvDateTimeEdit::dateChangeEvent);
  popup()->calendar()->setSelectDate(QDate(2025, 1, 1));
  popup()->hide();
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(m_edit.dateTime(), QDateTime(QDate(2024, 2, 29), QTime(15, 45, 10)));
}

TEST_F(DateTimeEdit, PopupForm) {
  QvDateTimeEditPopup* p = popup();
  EXPECT_EQ(p->objectName(), QStringLiteral("QvDateTimeEditPopup"));
  EXPECT_TRUE(p->windowFlags().testFlag(Qt::Popup));
  EXPECT_EQ(p->parent(), nullptr);
  // Two entries for each of 24 hours. The assertion must stop the test on a wrong count, since
  // item(47) is null in a shorter list.
  ASSERT_EQ(p->halfHourList()->count(), 48);
  EXPECT_EQ(p->halfHourList()->item(47)->text(), QStringLiteral("23:30"));
  EXPECT_EQ(p->halfHourList()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(p->timeEdit()->displayFormat(), QStringLiteral("HH:mm"));
  EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("title"))->text(), coreText(204));
  EXPECT_EQ(p->confirmButton()->objectName(), QStringLiteral("tablebtn"));
  EXPECT_EQ(p->confirmButton()->text(), coreText(315));
  EXPECT_EQ(p->findChild<QFrame*>(QStringLiteral("frame"))->height(), 200);
}

}  // namespace
