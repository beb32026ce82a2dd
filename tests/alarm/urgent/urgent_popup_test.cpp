// The urgent-alarm pop-up offscreen: the red bar (size, title in the
// middle), its close button dismissing every alarm, a left click opening the
// table of the alarms (numbered rows in list order) and a right click not,
// the table closed by its close button taking out only what it showed, any
// other end leaving the list, the list's cap (also while the table is
// open), and the raisers' service, which shows the pop-up while it lives.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "alarm/urgent/AlarmListDialog.h"
#include "alarm/urgent/Dialog_Alarm.h"
#include "alarm/urgent/Dialog_AlarmBar.h"
#include "alarm/urgent/QVUrgentAlarmPopup.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace qvtest {
namespace {

EagerAlarm urgentOf(int n) {
  return {QStringLiteral("2026-12-17 10:00:%1").arg(n % 60, 2, 10, QLatin1Char('0')), QStringLiteral("Depot %1").arg(n),
          QStringLiteral("Disk"), QStringLiteral("Detail %1").arg(n)};
}

// The rows of the table the dialog shows, "number|device" each.
QStringList tableRows(QDialog* dialog) {
  QStringList rows;
  const auto* table = dialog->findChild<AlarmListDialog*>();
  if (!table) return rows;
  const QStandardItemModel* model = table->model();
  for (int row = 0; row < model->rowCount(); ++row)
    rows << model->item(row, 0)->text() + "|" + model->item(row, 2)->text();
  return rows;
}

class UrgentPopupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installWidgetServices(); }

  // Opens the table and answers it with the result, noting its rows; the
  // action runs while it is open.
  QStringList openAndEnd(int result, const std::function<void()>& whileOpen = {}) {
    QStringList shown;
    answers.answer("Dialog_Base", [&](QDialog* dialog) {
      shown = tableRows(dialog);
      if (whileOpen) whileOpen();
      dialog->done(result);
    });
    popup.openAlarmlist();
    return shown;
  }

  Dialog_Alarm popup{QStringLiteral("Urgent")};
  ModalAnswers answers;
};

TEST_F(UrgentPopupTest, TheRedBarIsFixedWithItsTitleInTheMiddle) {
  popup.show();
  EXPECT_EQ(popup.size(), QSize(252, 32));
  Dialog_AlarmBar* bar = popup.bar();
  EXPECT_EQ(bar->objectName(), "m_pTitleBar");
  EXPECT_EQ(bar->size(), QSize(252, 32));
  EXPECT_EQ(bar->titleLabel()->text(), "Urgent");
  EXPECT_EQ(bar->titleLabel()->x(), (252 - 200) / 2);
  EXPECT_TRUE(bar->styleSheet().contains("#e43333"));
}

TEST_F(UrgentPopupTest, TheCloseButtonDismissesEveryAlarm) {
  for (int i = 1; i <= 3; ++i) popup.inSertAlarmList(urgentOf(i));
  popup.show();
  QTest::mouseClick(popup.bar()->closeButton(), Qt::LeftButton);
  EXPECT_TRUE(popup.alarmList().isEmpty());
  EXPECT_TRUE(popup.isHidden());
  popup.inSertAlarmList(urgentOf(4));
  EXPECT_EQ(openAndEnd(-1), QStringList({"1|Depot 4"}));
}

TEST_F(UrgentPopupTest, ATableClosedByItsButtonTakesOutWhatItShowedOnly) {
  for (int i = 1; i <= 3; ++i) popup.inSertAlarmList(urgentOf(i));
  popup.show();
  // One arrives while the table is open: it stays.
  EXPECT_EQ(openAndEnd(-1, [this] { popup.inSertAlarmList(urgentOf(4)); }),
            QStringList({"1|Depot 1", "2|Depot 2", "3|Depot 3"}));
  EXPECT_TRUE(popup.isHidden());
  ASSERT_EQ(popup.alarmList().size(), 1);
  EXPECT_EQ(popup.alarmList().at(0).devName, "Depot 4");
  // Any other end leaves the list as it was.
  popup.inSertAlarmList(urgentOf(5));
  EXPECT_EQ(openAndEnd(0), QStringList({"1|Depot 4", "2|Depot 5"}));
  EXPECT_EQ(popup.alarmList().size(), 2);
}

TEST_F(UrgentPopupTest, ALeftClickOnTheBarOpensTheTableARightClickDoesNot) {
  popup.inSertAlarmList(urgentOf(1));
  popup.show();
  QTest::mouseClick(popup.bar(), Qt::RightButton, {}, QPoint(60, 16));
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.seen().isEmpty());
  bool opened = false;
  answers.answer("Dialog_Base", [&](QDialog* dialog) {
    opened = tableRows(dialog) == QStringList({"1|Depot 1"});
    dialog->done(-1);
  });
  QTest::mouseClick(popup.bar(), Qt::LeftButton, {}, QPoint(60, 16));
  ASSERT_TRUE(waitUntil([&] { return answers.pending() == 0; }));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(popup.alarmList().isEmpty());
}

TEST_F(UrgentPopupTest, TheListKeepsTheNewestAlarmsAlsoWhileTheTableIsOpen) {
  for (int i = 1; i <= Dialog_Alarm::kMaxAlarms + 5; ++i) popup.inSertAlarmList(urgentOf(i));
  ASSERT_EQ(popup.alarmList().size(), Dialog_Alarm::kMaxAlarms);
  EXPECT_EQ(popup.alarmList().first().devName, "Depot 6");
  // Ten arrive while the full table is open and push ten shown ones out:
  // closing takes out the rest of what it showed, the ten stay.
  const QStringList shown = openAndEnd(-1, [this] {
    for (int i = 0; i < 10; ++i) popup.inSertAlarmList(urgentOf(2000 + i));
  });
  EXPECT_EQ(shown.size(), Dialog_Alarm::kMaxAlarms);
  ASSERT_EQ(popup.alarmList().size(), 10);
  EXPECT_EQ(popup.alarmList().first().devName, "Depot 2000");
  EXPECT_EQ(popup.alarmList().last().devName, "Depot 2009");
}

TEST_F(UrgentPopupTest, TheRaisersServiceShowsThePopupWhileItLives) {
  auto owned = std::make_unique<Dialog_Alarm>(QStringLiteral("Urgent"));
  QVUrgentAlarmPopup service(owned.get());
  service.urgentAlarm({"2026-12-17 10:00:00", "Depot", "Disk", "Full"});
  EXPECT_TRUE(owned->isVisible());
  ASSERT_EQ(owned->alarmList().size(), 1);
  EXPECT_EQ(owned->alarmList().at(0).alarmInfo, "Full");
  service.urgentAlarm({"2026-12-17 10:00:01", "Depot"});
  EXPECT_TRUE(owned->alarmList().at(1).alarmInfo.isEmpty());
  owned.reset();
  service.urgentAlarm({"2026-12-17 10:00:02", "Depot", "Disk", "Full"});  // nothing to show
}

}  // namespace
}  // namespace qvtest
