// The LAN search tab over the wrapper's real search: a range search over
// loopback finds the device simulator and lists it once the search has
// ended, with the values of its answer; a range the simulator is not in
// ends with an empty list.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "device/search/QVEquipment.h"
#include "device/search/QVOnlineDevicesModel.h"
#include "device/search/Widget_Device_Online.h"
#include "sdk/net/lan/LanLocalAddresses.h"
#include "sdk/net/lan/LanMsg.h"
#include "sdk/net/lan/LanTestUtil.h"
#include "support/TimeScale.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"

using namespace qvnet;

namespace {

constexpr int kSearchWaitMs = 30000;

class OnlinePageLan : public ::testing::Test {
 protected:
  void TearDown() override { LanSetDevicePortForTest(0); }
  // A search listens for a fixed window; a fifth of it still leaves a
  // loaded machine time for the simulator's answer.
  qvtest::ScopedTimeScale scale{5};
};

// Runs a range search from the tab's filter dialog and waits for its end.
bool rangeSearch(Widget_Device_Online& page, const QString& start, const QString& end) {
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [&start, &end](QDialog* frame) {
    frame->findChild<QLineEdit*>(QStringLiteral("lineEdit_start"))->setText(start);
    frame->findChild<QLineEdit*>(QStringLiteral("lineEdit_end"))->setText(end);
    QTest::mouseClick(frame->findChild<QPushButton*>(QStringLiteral("tablebtn")), Qt::LeftButton);
  });
  QTest::mouseClick(page.filterButton(), Qt::LeftButton);
  return page.isSearching() && qvtest::waitUntil([&page] { return !page.isSearching(); }, kSearchWaitMs);
}

TEST_F(OnlinePageLan, RangeSearchListsTheSimulatorWhenItEnds) {
  std::unique_ptr<devsim::DevSimServer> sim;
  for (int attempt = 0; attempt < 5 && !sim; ++attempt) {
    const uint16_t port = lantest::FreeUdpPort();
    std::string error;
    sim = lantest::StartLanSim("127.0.0.9", port, "[device]\nmac = 02:00:00:00:09:09\nname = Ranged\n", error);
    if (sim) LanSetDevicePortForTest(port);
  }
  ASSERT_TRUE(sim);
  Widget_Device_Online page;
  QVOnlineDevicesModel* model = QVOnlineDevicesModel::getOnlineDeviceModel();

  ASSERT_TRUE(rangeSearch(page, QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.12")));
  ASSERT_EQ(model->rowCount(), 1);
  const QVEquipment* row = model->toList().first();
  EXPECT_EQ(row->m_ip, QStringLiteral("127.0.0.9"));
  EXPECT_EQ(row->m_name, QStringLiteral("Ranged"));
  EXPECT_EQ(row->m_mac, QStringLiteral("02:00:00:00:09:09"));
  EXPECT_EQ(row->m_mediaPort, sim->Endpoint().port);
  EXPECT_EQ(page.totalNumberLabel()->text(), QStringLiteral("1"));
  EXPECT_TRUE(page.refreshButton()->isEnabled());

  ASSERT_TRUE(rangeSearch(page, QStringLiteral("127.0.0.200"), QStringLiteral("127.0.0.201")));
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(page.totalNumberLabel()->text(), QStringLiteral("0"));
}

}  // namespace
