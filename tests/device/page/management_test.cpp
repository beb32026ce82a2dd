// The device management page: its tabs and background, its registration as
// page 6, the one waiting dialog (centred, one at a time, no event loop of
// its own, forgotten when the operator closes it), the delete of checked
// devices that ends its waiting on the database result, and a screenshot.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "DevicePageFixture.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVTextSource.h"
#include "device/DevicePages.h"
#include "device/groups/widget_device_group.h"
#include "device/page/QVEquipmentmanagement.h"
#include "support/qt/QtTestWait.h"
#include "widgets/WaitingDialog.h"
#include "support/BuildPaths.h"

namespace devicepage {
namespace {

TEST_F(DevicePageTest, RegisteredAsPageSixWithItsTabs) {
  // A registry of the test's own, so the result does not depend on pages registered elsewhere.
  QVPageRegistry pages;
  registerDevicePages(pages);
  ASSERT_TRUE(pages.isOffered(kPageDeviceManagement));
  // Made without a parent, so no other widget frees the page and the pointer has to own it.
  std::unique_ptr<QWidget> page(pages.make(kPageDeviceManagement, nullptr));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), QStringLiteral("Device_Management"));
  auto* management = qobject_cast<QVEquipmentmanagement*>(page.get());
  ASSERT_NE(management, nullptr);
  auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), coreText(575));
  EXPECT_EQ(tabs->tabText(1), coreText(576));
  EXPECT_EQ(tabs->tabText(2), coreText(577));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->widget(0), management->deviceTable());
  EXPECT_EQ(tabs->widget(2), management->deviceGroup());
  // Without this flag Qt does not fill a child widget with its palette's window colour, and the
  // colour checked next would have no effect on screen.
  EXPECT_TRUE(page->autoFillBackground());
  EXPECT_EQ(page->palette().color(QPalette::Inactive, QPalette::Window), QColor(245, 247, 248));
  EXPECT_EQ(pages.row(kPageDeviceManagement).objectName, QStringLiteral("Device_Management"));
}

TEST_F(DevicePageTest, AModifiedDeviceRefreshesTheGroupPagesChannelTable) {
  QVEquipmentmanagement page(nullptr, db.wrap());
  // A signal given as text is looked up at run time. If it is renamed, this still compiles and the
  // count below stays 0.
  QSignalSpy refreshed(page.deviceGroup(), SIGNAL(updatachnTable(QModelIndex)));
  emit page.deviceTable()->UpdataChannelTable(QModelIndex());
  // Exactly one: a connection made twice would refresh the table twice.
  EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(DevicePageTest, OneWaitingDialogCentredAndForgottenWhenClosed) {
  QVEquipmentmanagement page(nullptr, db.wrap());
  page.stopWaitForDialg();  // none shown: nothing happens
  EXPECT_EQ(page.waitingDialog(), nullptr);

  page.startWaitForDialg(500, 400);
  // The QPointer turns null when the dialog is deleted, which is how the test sees its end without
  // touching a freed object.
  QPointer<WaitingDialog> first = page.waitingDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->hasCloseButton());
  EXPECT_EQ(first->pos(), QVEquipmentmanagement::waitingTopLeft(QPoint(500, 400), first->size()));
  page.stopWaitForDialg();
  // No events run between the stop and this check, so the dialog has to be deleted directly; a
  // deferred deletion would fail here.
  EXPECT_TRUE(first.isNull()) << "stopped and destroyed at once";
  page.startWaitForDialg(500, 400);
  ASSERT_NE(page.waitingDialog(), nullptr);
  page.stopWaitForDialg();

  // A second request while one shows changes nothing; the call returns at once.
  page.startWaitForDialg(500, 400);
  QPointer<WaitingDialog> shown = page.waitingDialog();
  // The other position is ignored too: the dialog already shown stays, and no second one is
  // created beside it.
  page.startWaitForDialg(10, 10);
  EXPECT_EQ(page.waitingDialog(), shown.data());
  EXPECT_EQ(page.findChildren<WaitingDialog*>().size(), 1);

  // Escape closes it; the page forgets it, a stop does nothing, a start shows a new one.
  QTest::keyClick(shown.data(), Qt::Key_Escape);
  // Unlike a stop, closing by key may delete the dialog later through the event loop, so the test
  // waits for it.
  ASSERT_TRUE(waitGone(shown.data()));
  EXPECT_EQ(page.waitingDialog(), nullptr);
  page.stopWaitForDialg();
  page.startWaitForDialg(500, 400);
  ASSERT_NE(page.waitingDialog(), nullptr);
  EXPECT_TRUE(page.waitingDialog()->isVisible());
  page.stopWaitForDialg();
  EXPECT_EQ(page.waitingDialog(), nullptr);
}

TEST(WaitingDialogPlacement, CentredOnThePoint) {
  // The second case gives 500 - 65 = 435 and 400 - 44 = 356. The third gives 10 - 100 = -90 and 10
  // - 50 = -40: the position is not moved back to positive coordinates.
  const struct {
    QPoint centre;
    QSize size;
    QPoint topLeft;
  } cases[] = {
      {{500, 400}, {200, 100}, {400, 350}},
      {{500, 400}, {131, 89}, {435, 356}},  // halves rounded toward zero
      {{10, 10}, {200, 100}, {-90, -40}},
  };
  for (const auto& c : cases) EXPECT_EQ(QVEquipmentmanagement::waitingTopLeft(c.centre, c.size), c.topLeft);
}

TEST_F(DevicePageTest, DeleteCheckedWaitsForTheDatabaseResult) {
  QVEquipmentmanagement page(nullptr, db.wrap());
  widget_device_table* table = page.deviceTable();
  QVEquipmentModel& devices = models->devices;
  // Watches that a delete does not also send the signal for changed devices; its count is checked
  // at the end.
  QSignalSpy modified(&page, &QVEquipmentmanagement::UpdataChannelTable);

  // Nothing checked: nothing asked, nothing deleted.
  {
    qvtest::ModalAnswers answers;
    table->deleteSelectedInfo();
    EXPECT_TRUE(answers.seen().isEmpty());
  }
  EXPECT_EQ(devices.rowCount(), 2);

  for (int r = 0; r < devices.rowCount(); ++r)
    ASSERT_TRUE(devices.setData(devices.index(r, 0), Qt::Checked, Qt::CheckStateRole));
  {
    qvtest::ModalAnswers answers;
    // An answer of -1 cancels the question and 0, used further down, accepts it.
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    table->deleteSelectedInfo();
  }
  EXPECT_EQ(devices.rowCount(), 2) << "cancelled";
  EXPECT_EQ(page.waitingDialog(), nullptr);

  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    // The waiting dialog stays until the result event closes it.
    answers.answer(QStringLiteral("WaitingDialog"), [](QDialog*) {});
    table->deleteSelectedInfo();
    // deleteSelectedInfo has returned while the deletion is still under way, so the dialog must be
    // there now and go only when the database has answered.
    QPointer<WaitingDialog> waiting = page.waitingDialog();
    ASSERT_NE(waiting, nullptr) << "shown without a nested event loop";
    const QPoint centre = table->getCenterPos();
    EXPECT_EQ(waiting->pos(), centre - QPoint(waiting->width() / 2, waiting->height() / 2));
    // The wait stays inside the block so that the answers object, which handles the waiting
    // dialog, lives until that dialog is gone.
    ASSERT_TRUE(qvtest::waitUntil([&waiting] { return waiting.isNull(); })) << "closed by the result event";
  }
  // Checked after the dialog closed, since the model and the rows are settled only with the
  // result. The channels of the deleted devices must be gone from their table too.
  EXPECT_EQ(devices.rowCount(), 0);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice")), QStringLiteral("0"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel")), QStringLiteral("0"));
  EXPECT_EQ(modified.count(), 0);
}

TEST_F(DevicePageTest, ScreenshotWithAFewDevices) {
  for (const char* name : {"Lobby NVR", "Gate camera", "Warehouse DVR"}) {
    DeviceIteminfo* dev = newDevice(QString::fromLatin1(name), 4);
    // The model starts with two rows and grows by one each round, so the IDs are 102, 103 and 104
    // and do not repeat among the new devices.
    dev->m_ID = 100 + models->devices.rowCount();
    dev->m_equipmentType = QStringLiteral("NVR");
    dev->m_agreementType = coreText(584);
    // Added to the model only; the test writes no rows for these devices.
    models->devices.addDeviceInfo(dev);
  }
  QVEquipmentmanagement page(nullptr, db.wrap());
  page.setStyleSheet(styleSheet());
  // A fixed size keeps screenshots of different runs comparable.
  page.resize(1129, 515);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // The two seeded devices and the three added above.
  EXPECT_EQ(page.deviceTable()->tableView()->model()->rowCount(), 5);
  for (QPushButton* button : page.deviceTable()->findChildren<QPushButton*>(QStringLiteral("tablebtn")))
    EXPECT_FALSE(button->icon().isNull()) << button->toolTip().toStdString();
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/device"));
  ASSERT_TRUE(QDir().mkpath(dir));
  const QImage shot = page.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(dir + QStringLiteral("/management_page.png")));
}

}  // namespace
}  // namespace devicepage
