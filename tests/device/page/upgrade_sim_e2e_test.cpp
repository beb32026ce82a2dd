// The firmware upgrade from the device table against simulated devices on
// loopback, offscreen: a device added through the page logs in and is asked
// 890/615 (HTTP) or answers the remote test 626 (FTP); the offer the device
// pushes lights the upgrade cell; a click on it shows the offer (a version
// with markup literally); Yes sends 361 (HTTP) or 320 (FTP) to the device;
// the device's progress reports 203 move the tip through its texts and bring
// the OK button. Pictures of each step go under artifacts/device/upgrade.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <string>

#include "DevicePageFixture.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "device/dialogs/QVDeviceUpdateWidget.h"
#include "device/dialogs/QVDeviceUpgradeDialogs.h"
#include "device/table/EquipmentButtonGeometry.h"
#include "devsim/DevSimServer.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "support/BuildPaths.h"

namespace devicepage {
namespace {

constexpr int kWaitMs = 20000;
constexpr int kOperationsColumn = 10;

// A recorder (not a camera, whose rows have no upgrade cell) upgrading over
// HTTP (ControlBit bit 25) or FTP (RemoteFtpUpgradeSupport, for an
// administrator).
std::string DeviceText(bool ftp) {
  // Exactly one bit is set per call, so a test meets only one upgrade path: 0x40000000 is bit 30
  // of the word at 228, 0x02000000 is bit 25 of the word at 464. The password must stay the one
  // AddAndLogin gives the device.
  return std::string("[device]\ntype=6\nchannels=2\n[devinfo]\n") +
         (ftp ? "u32@228 = 0x40000000\n" : "u32@464 = 0x02000000\n") + "[user admin]\npassword=devsim\nadmin=1\n";
}

// A negative subType matches any subtype. The whole log so far is searched, so a message from
// earlier in the test counts too.
bool Received(devsim::DevSimServer& sim, int type, int subType = -1) {
  // Works on a snapshot, so the loop does not depend on the log staying still while the simulator
  // adds to it.
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == type && (subType < 0 || e.head.MsgSubType == subType)) return true;
  return false;
}

// Gives null when body has no label of that name; the callers use the result directly and rely on
// the name being right.
QLabel* label(QWidget& body, const char* name) { return body.findChild<QLabel*>(QString::fromLatin1(name)); }

// Finds a button by its caption on the page now shown. Null means that page offers no such button,
// which AcceptAndFollowProgress uses to check that OK is absent.
QPushButton* button(QWidget& body, int textId) {
  auto* stack = body.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
  // Visibility is asked relative to body, so a button hidden inside the page is skipped whether or
  // not the window itself is on screen.
  for (QPushButton* b : stack->currentWidget()->findChildren<QPushButton*>())
    if (b->text() == coreText(textId) && b->isVisibleTo(&body)) return b;
  return nullptr;
}

// A failed ASSERT here leaves only this helper; the calling test goes on without the picture.
void saveShot(QWidget& widget, const QString& name) {
  const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/device/upgrade"));
  ASSERT_TRUE(QDir().mkpath(dir));
  // Lets pending layout and repaint events run first, so the grab shows the text just set.
  QCoreApplication::processEvents();
  const QString file = dir + QStringLiteral("/") + name + QStringLiteral(".png");
  EXPECT_TRUE(widget.grab().toImage().save(file)) << file.toStdString();
}

// A test assigns sim first, then calls AddAndLogin, which fills page and device; the cell helpers
// need both.
class UpgradeSimTest : public DevicePageTest {
 protected:
  void SetUp() override {
    DevicePageTest::SetUp();
    ServiceRegistry::instance().install<QVUpgradeDialogApi>(std::make_shared<QVDeviceUpgradeDialogs>());
    qApp->setStyleSheet(styleSheet());  // the program's skin, for the pictures
  }
  void TearDown() override {
    // device is still null when adding failed early. The logout comes while the simulator is
    // alive, since the members are destroyed only after TearDown.
    if (device) device->logout();
    qApp->setStyleSheet(QString());
    ServiceRegistry::instance().remove<QVUpgradeDialogApi>();
    DevicePageTest::TearDown();
  }

  // Adds the simulator's device through the page and waits for its login.
  void AddAndLogin() {
    ASSERT_TRUE(sim);
    page = std::make_unique<TestDeviceTable>(nullptr, db.wrap());
    page->resize(1129, 300);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const std::string host = sim->Endpoint().host;
    const quint16 port = sim->Endpoint().port;
    // The lambda holds host and port by reference, and both are locals here, so it may run only
    // while AddAndLogin is still on the stack.
    page->makeResult = [&](DeviceIteminfo*) {
      DeviceIteminfo* dev = newDevice(QStringLiteral("Upgrade NVR"), 2);
      dev->m_address = QString::fromStdString(host);
      dev->m_port = port;
      dev->m_password = QStringLiteral("devsim");
      dev->m_isVirtual = false;
      dev->CreateConnection();  // as the add dialog makes its device
      return dev;
    };
    // The spy is connected before addDevice, so a batch that finishes during that call is counted
    // as well.
    QSignalSpy finished(page.get(), &widget_device_table::batchFinished);
    {
      // The scope ends this set of answers before a test creates its own for the upgrade dialog.
      qvtest::ModalAnswers answers;
      answerDeviceDialog(answers, true);
      page->addDevice();
    }
    ASSERT_TRUE(qvtest::waitUntil([&] { return finished.count() == 1; }, kWaitMs));
    // The device is found again in the model by name, so the text must match the one in
    // makeResult; if two rows shared it, the last would be taken.
    for (DeviceIteminfo* d : models->devices.deviceList())
      if (d->m_name == QStringLiteral("Upgrade NVR")) device = d;
    // This ASSERT returns only from the helper, which is why each test checks device again after
    // the call.
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return device->m_connected; }, kWaitMs));
  }

  // The row is looked up on each use instead of being remembered, so a change of order in the
  // table does no harm; -1 means the device is not listed.
  int Row() const {
    for (int r = 0; r < models->devices.rowCount(); ++r)
      if (models->devices.getDeviceByRow(r) == device) return r;
    return -1;
  }

  // The role is read from column 0 although the button is drawn in the operations column. The
  // tests see 0 before an offer, 1 while one is kept and 2 after the upgrade.
  int UpgradeCell() const { return models->devices.index(Row(), 0).data(QVEquipmentModel::UpgradeRole).toInt(); }

  // Clicks the row's upgrade button (the fourth operation button).
  void ClickUpgradeCell() {
    QTableView* view = page->tableView();
    // visualRect gives viewport coordinates, so the mouse events below go to the viewport and not
    // to the view.
    const QRect cell = view->visualRect(models->devices.index(Row(), kOperationsColumn));
    // The index counts from 0, so 3 of 4 is the fourth button.
    const QPoint at = equipmentOperationRect(cell, 4, 3).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  // Yes, then the device's reports 203 (status 3, 2, 1, 0) with the tip each
  // should bring, then OK.
  void AcceptAndFollowProgress(QDialog* frame, QVDeviceUpdateWidget* body, int startCommand, const QString& prefix) {
    // Text 762 is the caption of the Yes button.
    QTest::mouseClick(button(*body, 762), Qt::LeftButton);
    EXPECT_TRUE(qvtest::waitUntil([&] { return Received(*sim, startCommand); }, kWaitMs))
        << "start command " << startCommand << " in the device's log";
    EXPECT_EQ(label(*body, "m_LabTip")->text(), coreText(517));
    saveShot(*frame, prefix + QStringLiteral("_3_started"));
    // The tip follows the status, not the percentage: the last two steps both report 100 but must
    // show texts 1025 and 520.
    const struct {
      int status;
      int process;
      int tip;
      const char* shot;
    } steps[] = {{3, 10, 518, "_4_downloading"}, {2, 60, 519, "_5_writing"}, {1, 100, 1025, "_6_restarting"},
                 {0, 100, 520, "_7_finished"}};
    for (const auto& s : steps) {
      // Checked before each report is sent, so OK must still be missing after statuses 3, 2 and 1
      // and may appear only with status 0.
      EXPECT_EQ(button(*body, 754), nullptr) << "no OK before the end, status " << s.status;
      // Byte 0 carries the percentage and byte 1 the status; the first step sends "notice 203
      // u8@0=10 u8@1=3".
      const std::string reply = sim->Command("notice 203 u8@0=" + std::to_string(s.process) +
                                             " u8@1=" + std::to_string(s.status));
      // rfind with position 0 is a starts-with test, so the reply may carry more text after "ok".
      EXPECT_EQ(reply.rfind("ok", 0), 0u) << reply;
      EXPECT_TRUE(qvtest::waitUntil([&] { return label(*body, "m_LabTip")->text() == coreText(s.tip); }, kWaitMs))
          << "status " << s.status;
      saveShot(*frame, prefix + QString::fromLatin1(s.shot));
    }
    QPushButton* ok = button(*body, 754);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
  }

  // Declared before page, so it is destroyed after it and the simulator outlives the table.
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<TestDeviceTable> page;
  // Not owned here: it points at an entry of the model's device list.
  DeviceIteminfo* device = nullptr;
};

TEST_F(UpgradeSimTest, HttpOfferPushedByTheDeviceIsShownAcceptedAndFollowed) {
  sim = devsimtest::StartSim(DeviceText(false), "127.0.0.1", 120000);
  AddAndLogin();
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(qvtest::waitUntil([&] { return Received(*sim, 890, 615); }, kWaitMs)) << "the check after login";
  EXPECT_EQ(UpgradeCell(), 0) << "nothing until the device answers";

  // The fields lie end to end as offset/size: old version 0/8, new version 8/8, type 16/16, note
  // 32/256. Spaces separate the fields, so the note is written with underscores and expected back
  // with them.
  const std::string reply = sim->Command(
      "notice 615 text@0/8=V4.0.0 text@8/8=<b>5.1 text@16/16=<i>DS-NVR2</i> text@32/256=Fixes_playback_seeking");
  ASSERT_EQ(reply.rfind("ok", 0), 0u) << reply;
  ASSERT_TRUE(qvtest::waitUntil([&] { return UpgradeCell() == 1; }, kWaitMs)) << "the offer is kept, not shown";
  saveShot(*page, QStringLiteral("http_1_offer_in_table"));

  qvtest::ModalAnswers answers;
  bool shown = false;
  // The answer is registered before the click, because the whole dialog runs inside
  // ClickUpgradeCell.
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    shown = true;
    auto* body = frame->findChild<QVDeviceUpdateWidget*>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->currentPage(), QVDeviceUpdateWidget::OfferPage);
    EXPECT_EQ(label(*body, "m_LabDevType")->text(), QStringLiteral("The current device type is <i>DS-NVR2</i>"));
    EXPECT_EQ(label(*body, "m_LabOldVer")->text(), coreText(571).arg(QStringLiteral("V4.0.0")));
    EXPECT_EQ(label(*body, "m_LabNewVer")->text(), coreText(572).arg(QStringLiteral("<b>5.1")));
    // text() returns the same string whether or not markup is rendered, so only the format proves
    // that "<b>" is shown literally.
    EXPECT_EQ(label(*body, "m_LabNewVer")->textFormat(), Qt::PlainText);
    EXPECT_EQ(label(*body, "m_LabNote")->text(), QStringLiteral("Fixes_playback_seeking"));
    saveShot(*frame, QStringLiteral("http_2_offer_dialog"));
    AcceptAndFollowProgress(frame, body, 361, QStringLiteral("http"));
  });
  ClickUpgradeCell();
  EXPECT_TRUE(shown);
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(UpgradeCell(), 2);
  EXPECT_FALSE(Received(*sim, 320)) << "an HTTP offer never starts an FTP upgrade";
}

TEST_F(UpgradeSimTest, FtpOfferFromTheRemoteTestStartsTheFtpUpgrade) {
  // The device's answer to the remote test 626: status 2 at offset 4 of 264 bytes.
  std::string body = "0000000002000000";
  // The digits above make 8 bytes, with 02000000 as the little-endian 2 at offset 4. The other 256
  // bytes add 512 zeros, 528 digits in all.
  body.append(2 * (264 - 8), '0');
  sim = devsimtest::StartSim(DeviceText(true), "127.0.0.1", 120000);
  ASSERT_TRUE(sim);
  // The answer has to be in place before the login, since the device is asked 626 right after it.
  ASSERT_EQ(sim->Command("answer 626 0 " + body).rfind("ok", 0), 0u);
  AddAndLogin();
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(qvtest::waitUntil([&] { return Received(*sim, 626); }, kWaitMs)) << "the check after login";
  ASSERT_TRUE(qvtest::waitUntil([&] { return UpgradeCell() == 1; }, kWaitMs)) << "the offer is kept, not shown";
  // Checked only once the offer has arrived, when the check after login is known to have run.
  EXPECT_FALSE(Received(*sim, 890, 615)) << "an FTP device is not asked over HTTP";
  saveShot(*page, QStringLiteral("ftp_1_offer_in_table"));
  qvtest::ModalAnswers answers;
  bool shown = false;
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    shown = true;
    auto* dialog = frame->findChild<QVDeviceUpdateWidget*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isFtpUpgrade());
    EXPECT_EQ(label(*dialog, "m_LabDevType")->text(), coreText(574));
    saveShot(*frame, QStringLiteral("ftp_2_offer_dialog"));
    AcceptAndFollowProgress(frame, dialog, 320, QStringLiteral("ftp"));
  });
  ClickUpgradeCell();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Received(*sim, 361)) << "an FTP offer never starts an HTTP upgrade";
}

}  // namespace
}  // namespace devicepage
