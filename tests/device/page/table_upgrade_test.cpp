// The device upgrade dialog and the device table's upgrade cell, offscreen:
// the offer, notice and progress pages with the program's texts, device
// texts kept literal, progress reports moving the tip (a report without a
// status changes nothing), the buttons' results and start requests, device
// login, and the cell showing a kept offer once or running a new check whose
// waiting dialog closes after 30 s without an answer. Pictures of the pages
// go under artifacts/device.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <vector>

#include "DevicePageFixture.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "device/dialogs/QVDeviceUpdateWidget.h"
#include "device/dialogs/QVDeviceUpgradeDialogs.h"
#include "widgets/WaitingDialog.h"
#include "widgets/WaitingDialogMaker.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "support/BuildPaths.h"

namespace devicepage {
namespace {

// Null when the body has no label of that name. Most callers use the result directly, so a renamed
// label ends in a crash rather than a failed check.
QLabel* label(QWidget& body, const char* name) { return body.findChild<QLabel*>(QString::fromLatin1(name)); }

// The visible button of the body's current page with this text id's text.
QPushButton* buttonOfText(QWidget& body, int textId) {
  // Only the current page is searched, because the button with text 754 is found on the notice
  // page and on the progress page. isVisibleTo asks whether the button would show with its body,
  // so it also works for a body that is not on screen.
  auto* stack = body.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
  if (!stack) return nullptr;
  for (QPushButton* b : stack->currentWidget()->findChildren<QPushButton*>())
    if (b->text() == coreText(textId) && b->isVisibleTo(&body)) return b;
  return nullptr;
}

QString tip(QWidget& body) { return label(body, "m_LabTip")->text(); }

// The status falls as the upgrade moves on: 3 downloading, 2 writing, 1 restarting, 0 finished.
// The process value has a default because most cases depend on the status alone.
QJsonObject report(int status, int process = 40) {
  return QJsonObject{{"UpgradeStatus", status}, {"UpgradeProcess", process}};
}

// The fatal checks leave only this helper, not the calling test, which goes on to its remaining
// checks.
void saveShot(QWidget& widget, const QString& name) {
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/device"));
  ASSERT_TRUE(QDir().mkpath(dir));
  const QImage shot = widget.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(dir + QStringLiteral("/") + name + QStringLiteral(".png")));
}

// A frame holding the body, shown as the operator sees it.
struct ShownDialog {
  explicit ShownDialog(bool ftp, const QString& style)
      : body(new QVDeviceUpdateWidget(ftp)), frame(body, coreText(568), nullptr, true, 0) {
    frame.setStyleSheet(style);
    // Shown without its own event loop, so the test carries on and drives the body directly.
    frame.show();
  }
  // Must stay declared before the frame: members are initialised in the order of their
  // declaration, and the frame's constructor takes this pointer.
  QVDeviceUpdateWidget* body;
  Dialog_Base frame;
};

// Adds the upgrade dialog service and the maker of waiting dialogs to the page fixture. Both go
// into the shared registry after the base is set up and come out before it is torn down, so no
// later test finds them.
class UpgradeDialogTest : public DevicePageTest {
 protected:
  void SetUp() override {
    DevicePageTest::SetUp();
    ServiceRegistry::instance().install<QVUpgradeDialogApi>(std::make_shared<QVDeviceUpgradeDialogs>());
    ServiceRegistry::instance().install<QVWaitingDialogMakerApi>(std::make_shared<WaitingDialogMaker>());
  }
  void TearDown() override {
    ServiceRegistry::instance().remove<QVUpgradeDialogApi>();
    ServiceRegistry::instance().remove<QVWaitingDialogMakerApi>();
    DevicePageTest::TearDown();
  }
};

TEST_F(UpgradeDialogTest, PagesShowTheProgramsTextsAndDeviceTextsLiterally) {
  EXPECT_EQ(QVDeviceUpdateWidget(false).size(), QSize(284, 178));
  {
    ShownDialog d(false, styleSheet());
    EXPECT_EQ(d.body->currentPage(), QVDeviceUpdateWidget::OfferPage);
    // Text that Qt would take for rich text if a label were left to guess its format.
    const QString markup = QStringLiteral("<b>V9</b>");
    d.body->SetLabel(QStringLiteral("The current device type is <i>NVR</i>"), coreText(571).arg(QStringLiteral("V1")),
                     coreText(572).arg(markup), QStringLiteral("Fixes <a href=\"x\">link</a> &amp; more"));
    EXPECT_EQ(label(*d.body, "m_LabNewVer")->text(), QStringLiteral("New version: <b>V9</b>"));
    // Covers the labels of all three pages, so a label that is empty here is held to plain text
    // too.
    for (const char* name : {"m_LabDevType", "m_LabOldVer", "m_LabNewVer", "m_LabNote", "m_LabLatest", "m_LabTip"})
      EXPECT_EQ(label(*d.body, name)->textFormat(), Qt::PlainText) << name;
    // Rich text would draw "<b>V9</b>" narrower than the literal text.
    QLabel literal(coreText(572).arg(markup));
    literal.setTextFormat(Qt::PlainText);
    EXPECT_EQ(label(*d.body, "m_LabNewVer")->sizeHint().width(), literal.sizeHint().width());
    ASSERT_NE(buttonOfText(*d.body, 762), nullptr);
    ASSERT_NE(buttonOfText(*d.body, 763), nullptr);
    EXPECT_EQ(buttonOfText(*d.body, 762)->objectName(), QStringLiteral("tablebtn"));
    // The picture is taken only after the window is exposed, when layout and style have been
    // applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.frame));
    saveShot(d.frame, QStringLiteral("upgrade_offer"));
  }
  {
    ShownDialog d(false, styleSheet());
    // SetInfo leads to the notice page and SetLabel to the offer, so the choice of call decides
    // which buttons exist for the operator.
    d.body->SetInfo(coreText(569));
    EXPECT_EQ(d.body->currentPage(), QVDeviceUpdateWidget::LatestPage);
    EXPECT_EQ(label(*d.body, "m_LabLatest")->text(), coreText(569));
    EXPECT_NE(buttonOfText(*d.body, 754), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.frame));
    saveShot(d.frame, QStringLiteral("upgrade_latest"));
  }
}

// Each row starts an upgrade (Yes) and feeds the reports in order.
TEST_F(UpgradeDialogTest, ProgressReportsMoveTheTipAndOnlyTheEndBringsOk) {
  // Each row gives the tip after its last report and whether OK is there. Missing, textual and
  // fractional statuses matter because QJsonValue::toInt gives 0 for them by default, and 0 means
  // finished: "0" or 0.5 read that way would end the dialog's wait too early. Unknown numbers such
  // as 7 and 255 leave the tip of status 1.
  const struct {
    const char* name;
    std::vector<QJsonObject> reports;
    int tipText;
    bool ok;
  } cases[] = {
      {"none yet", {}, 517, false},
      {"downloading", {report(3)}, 518, false},
      {"writing", {report(3), report(2)}, 519, false},
      {"restarting", {report(3), report(2), report(1)}, 1025, false},
      {"finished", {report(3), report(2), report(1), report(0)}, 520, true},
      {"finished at once", {report(0, 100)}, 520, true},
      {"no status", {report(2), QJsonObject{{"UpgradeProcess", 100}}}, 519, false},
      {"empty report", {QJsonObject{}}, 517, false},
      {"status as text", {QJsonObject{{"UpgradeStatus", "0"}}}, 517, false},
      {"unknown status", {report(1), report(7), report(255)}, 1025, false},
      {"fraction", {QJsonObject{{"UpgradeStatus", 0.5}}}, 517, false},
  };
  for (const auto& c : cases) {
    // A new dialog for each row, so the tip of one sequence cannot carry over into the next.
    ShownDialog d(true, styleSheet());
    QSignalSpy starts(d.body, &QVDeviceUpdateWidget::postUpgradeToDev);
    d.body->SetLabel(coreText(574), QString(), QString(), QString());
    QTest::mouseClick(buttonOfText(*d.body, 762), Qt::LeftButton);
    ASSERT_EQ(starts.count(), 1) << c.name;
    // The signal's argument is the ftp flag the body was made with, here true.
    EXPECT_TRUE(starts[0][0].toBool()) << c.name;
    EXPECT_EQ(d.body->currentPage(), QVDeviceUpdateWidget::ProgressPage) << c.name;
    for (const QJsonObject& r : c.reports) d.body->upgradeStatusResp(r);
    EXPECT_EQ(tip(*d.body), coreText(c.tipText)) << c.name;
    EXPECT_EQ(buttonOfText(*d.body, 754) != nullptr, c.ok) << c.name;
    EXPECT_FALSE(d.body->findChild<QProgressBar*>()->isVisibleTo(d.body)) << c.name;
    // Wrapped in QByteArray to compare the characters; two plain char pointers would be compared
    // by address.
    if (QByteArray(c.name) == "restarting" || QByteArray(c.name) == "finished") {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.frame));
      saveShot(d.frame, QStringLiteral("upgrade_progress_") + QString::fromLatin1(c.name));
    }
  }
}

// The frame's result of each way out, and which start command was asked for.
TEST_F(UpgradeDialogTest, ButtonsEndTheFrameWithTheirResults) {
  const struct {
    const char* name;
    bool ftp;
    bool info;  // the notice page
    // The text IDs of the buttons to press, in order: 762 is yes, 763 no and 754 OK.
    std::vector<int> clicks;
    int result;
    int starts;
  } cases[] = {
      {"no", false, false, {763}, ResultCancelled, 0},
      {"yes, then ok at the end", false, false, {762, 754}, ResultConfirmed, 1},
      {"ftp yes", true, false, {762, 754}, ResultConfirmed, 1},
      {"notice ok", false, true, {754}, ResultConfirmed, 0},
  };
  for (const auto& c : cases) {
    auto* body = new QVDeviceUpdateWidget(c.ftp);
    if (c.info)
      body->SetInfo(coreText(549));
    else
      body->SetLabel(coreText(574), QString(), QString(), QString());
    QSignalSpy starts(body, &QVDeviceUpdateWidget::postUpgradeToDev);
    Dialog_Base frame(body, coreText(568), nullptr, true, 0);
    qvtest::ModalAnswers answers;
    // The handler runs while exec below is blocking, so all clicks and reports have to be made
    // from in here.
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog*) {
      for (int text : c.clicks) {
        // The progress page offers OK only after the report of status 0, so that report is sent
        // first. The notice page has its OK from the start.
        if (text == 754 && !c.info) body->upgradeStatusResp(report(0));
        QPushButton* b = buttonOfText(*body, text);
        ASSERT_NE(b, nullptr) << c.name << " " << text;
        QTest::mouseClick(b, Qt::LeftButton);
      }
    });
    EXPECT_EQ(frame.exec(), c.result) << c.name;
    ASSERT_EQ(starts.count(), c.starts) << c.name;
    // The spy has an entry to read only when a start was expected and counted above.
    if (c.starts) {
      EXPECT_EQ(starts[0][0].toBool(), c.ftp) << c.name;
    }
  }
}

// In device login the body starts the upgrade on the one device itself and
// hears its progress without the caller's help.
TEST_F(UpgradeDialogTest, DeviceLoginStartsOnTheOneDevice) {
  // Set before the locator makes its services and before the body is built, since both behave
  // differently in device login. The object restores the mode when the test ends.
  qvtest::ScopedLoginMode mode(1);
  Model_ServiceLocator locator;
  locator.createUserServices();  // makes the device of device login
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  ASSERT_NE(device, nullptr);
  QVDeviceUpdateWidget body(false);
  QSignalSpy starts(&body, &QVDeviceUpdateWidget::postUpgradeToDev);
  body.SetLabel(coreText(574), QString(), QString(), QString());
  QTest::mouseClick(buttonOfText(body, 762), Qt::LeftButton);
  EXPECT_EQ(starts.count(), 0) << "the body asks the device itself";
  EXPECT_EQ(tip(body), coreText(517));
  // Emitted on the device, not passed to the body by the test, so the tip can only move if the
  // body connected itself. Sender and receiver share a thread, and the result can be read at once.
  emit device->updateProcessBar(report(2));
  EXPECT_EQ(tip(body), coreText(519));
  emit device->updateProcessBar(report(0));
  EXPECT_NE(buttonOfText(body, 754), nullptr);
}

// The service fills the dialog from the device object's texts and passes the
// device's progress reports on while it runs.
TEST_F(UpgradeDialogTest, ServiceShowsTheTextAndFollowsTheDevice) {
  // Lives on the stack, which is enough because showUpgradeDialog returns only after the dialog
  // has closed.
  DeviceIteminfo device(false);
  qvtest::ModalAnswers answers;
  QString shownNote;
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    auto* body = frame->findChild<QVDeviceUpdateWidget*>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isFtpUpgrade());
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("m_LabOldVer"))->text(), QStringLiteral("Current version: V1"));
    // Copied out for the check after the call, which then also proves that this handler ran.
    shownNote = label(*body, "m_LabNote")->text();
    QSignalSpy starts(body, &QVDeviceUpdateWidget::postUpgradeToDev);
    QTest::mouseClick(buttonOfText(*body, 762), Qt::LeftButton);
    // Outside device login the body only asks for the start, and the caller has to send it; the
    // device login test above expects no signal.
    EXPECT_EQ(starts.count(), 1);
    emit device.updateProcessBar(report(3));
    EXPECT_EQ(tip(*body), coreText(518));
    emit device.updateProcessBar(report(0));
    QTest::mouseClick(buttonOfText(*body, 754), Qt::LeftButton);
  });
  QVUpgradeDialogText text;
  // The order is fixed: device type, current version, new version, note.
  text.labels = QStringList{QStringLiteral("The current device type is NVR"), coreText(571).arg(QStringLiteral("V1")),
                            coreText(572).arg(QStringLiteral("V2")), QStringLiteral("notes")};
  Model_ServiceLocator::service<QVUpgradeDialogApi>()->showUpgradeDialog(&device, text);
  EXPECT_EQ(shownNote, QStringLiteral("notes"));
  EXPECT_EQ(answers.pending(), 0);
}

// The upgrade cell: a kept offer is shown once; the next click asks the
// device again and waits; without an answer the waiting dialog closes after
// its 30 s (the test runs the device's timer).
TEST_F(UpgradeDialogTest, UpgradeCellShowsTheKeptOfferOnceThenWaitsForANewCheck) {
  DeviceIteminfo* dev = newDevice(QStringLiteral("Upgrade NVR"), 4);
  dev->m_ID = 200;
  dev->CreateConnection();
  models->devices.addDeviceInfo(dev);
  TestDeviceTable page(nullptr, db.wrap());
  int row = -1;
  // Searched by pointer, since the sort order decides where the new device ends up.
  for (int r = 0; r < models->devices.rowCount(); ++r)
    if (models->devices.getDeviceByRow(r) == dev) row = r;
  ASSERT_GE(row, 0);
  // With the automatic check set, the offer that arrives next is kept with the device instead of
  // being shown. The cell's role value turns to 1, and to 2 once the offer has been seen.
  dev->m_upgrade.m_autoCheck = true;
  dev->m_upgrade.m_ftp = false;
  dev->recvUpgradeInfo(
      QJsonObject{{"OldVersion", "V1"}, {"NewVersion", "<b>V2</b>"}, {"model", "NVR"}, {"message", ""}});
  EXPECT_EQ(models->devices.index(row, 0).data(QVEquipmentModel::UpgradeRole).toInt(), 1);

  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    auto* body = frame->findChild<QVDeviceUpdateWidget*>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(label(*body, "m_LabNewVer")->text(), QStringLiteral("New version: <b>V2</b>"));
    EXPECT_EQ(label(*body, "m_LabDevType")->text(), QStringLiteral("The current device type is NVR"));
    // Declining uses the offer up as well, so the second click below cannot show it again.
    QTest::mouseClick(buttonOfText(*body, 763), Qt::LeftButton);
  });
  page.upgradeDevSlot(row);
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(models->devices.index(row, 0).data(QVEquipmentModel::UpgradeRole).toInt(), 2);

  bool waited = false;
  answers.answer(QStringLiteral("WaitingDialog"), [&](QDialog*) {
    waited = true;
    ASSERT_TRUE(dev->m_waitTimer->isActive());
    EXPECT_EQ(dev->m_waitTimer->interval(), 30000);
    // Changing the interval of a running QTimer starts it anew, so it fires as soon as the waiting
    // dialog's event loop runs again.
    dev->m_waitTimer->setInterval(0);  // the 30 s are over
  });
  // Returns only when the waiting dialog is gone, so the checks below see the state after the
  // timeout.
  page.upgradeDevSlot(row);
  EXPECT_TRUE(waited);
  EXPECT_FALSE(dev->m_waitTimer->isActive());
  EXPECT_EQ(answers.pending(), 0);
  // The two are the kept offer and the waiting dialog.
  EXPECT_EQ(answers.seen().size(), 2) << "no upgrade dialog without an answer";
}

}  // namespace
}  // namespace devicepage
