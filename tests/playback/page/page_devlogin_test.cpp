// The playback page built for device login, offscreen: one check box per
// channel of the logged-in device (a fake device object) in place of the
// group tree, the options panel embedded or floating by the device's UI
// type, a box's click searching its channel's month, the checked boxes'
// channels searched by day with the n-th checked channel in window n, and
// the limit of the window count.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "playback/options/Widget_Playback_Optionl.h"
#include "playback/options/Widget_Playback_SearchConfig.h"
#include "playback/page/PageFixture.h"
#include "playback/search/SearchTexts.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/views/QvTreeView.h"

namespace pbpage {
namespace {

class DevLoginPageTest : public PageTest {
 protected:
  // The login device with this many channels and UI type, then the page.
  void build(int channels, int uiType) {
    m_locator = std::make_unique<Model_ServiceLocator>();
    m_locator->createUserServices();
    m_login = Model_ServiceLocator::getDevForDevLogin();
    ASSERT_NE(m_login, nullptr);
    m_login->m_ID = pbwindow::kDevice;
    m_login->m_channelNum = quint32(channels);
    for (int n = 0; n < channels; ++n) {
      qvChannelData* ch = channel(pbwindow::kDevice, quint64(n));
      ch->m_name = QStringLiteral("cam %1").arg(n + 1);
      m_login->m_channels << ch;
    }
    if (m_login->m_paramWrap == nullptr) m_login->CreateConnection();
    QJsonObject info{{"ChannelNum", channels}, {"UiType", uiType}};
    m_login->m_paramWrap->init(0, info, 0);
    PageTest::SetUp();
    m_login->m_dev = &dev();
  }
  void SetUp() override {}  // each test builds its device first
  void TearDown() override {
    if (!m_pagePtr) return;
    PageTest::TearDown();
    m_login->m_dev = nullptr;  // the fake and the channels belong to the window fixture
    m_login->m_channels.clear();
    m_locator.reset();
  }
  int loginType() const override { return 1; }

  QCheckBox* box(int n) { return page().deviceChannelBoxes().at(n); }
  // The channel numbers of the requests of that name, in order.
  QList<int> requestedChannels(const QString& name) {
    QList<int> out;
    for (const FakeDevBase::Opened& o : dev().opened())
      if (o.name == name) out << QJsonDocument::fromJson(o.json).object().value(QStringLiteral("channel")).toInt();
    return out;
  }

  std::unique_ptr<Model_ServiceLocator> m_locator;
  DeviceIteminfo* m_login = nullptr;
};

TEST_F(DevLoginPageTest, TheChannelsOfTheDeviceStandAsBoxesTwoToARowInsteadOfTheTree) {
  build(5, 0);
  ASSERT_TRUE(page().isDevLogin());
  ASSERT_EQ(page().deviceChannelBoxes().size(), 5);
  auto* grid = qobject_cast<QGridLayout*>(box(0)->parentWidget()->layout()->itemAt(0)->layout());
  ASSERT_NE(grid, nullptr);
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(box(n)->text(), m_login->getDevRemoteChannel(n)->itemName());
    EXPECT_FALSE(box(n)->isChecked());
    int row = -1, column = -1, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(box(n)), &row, &column, &rows, &columns);
    EXPECT_EQ(row, n / 2);
    EXPECT_EQ(column, n % 2);
  }
  EXPECT_TRUE(page().treeView()->isHidden());
  for (const char* name : {"m_pRadioVideo", "m_pRadioImage", "m_pBtnClipVideo", "m_pBtnSlower", "m_pBtnFaster",
                           "m_pBtnReverse"})
    EXPECT_TRUE(page().findChild<QWidget*>(QString::fromLatin1(name))->isHidden()) << name;
  EXPECT_FALSE(button("m_pBtnPlayControl")->isHidden());
}

TEST_F(DevLoginPageTest, TheOptionsPanelSitsInTheLeftColumnOnlyForUiTypeThree) {
  struct Case {
    int uiType;
    bool embedded;
  };
  for (const Case c : {Case{3, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(c.uiType);
    build(2, c.uiType);
    EXPECT_EQ(qobject_cast<Widget_Playback_Optionl*>(page().options()) != nullptr, c.embedded);
    EXPECT_EQ(page().options()->isHidden(), !c.embedded);
    EXPECT_EQ(page().findChild<QLabel*>(QStringLiteral("m_pSearchConfigLab"))->isHidden(), c.embedded);
    EXPECT_EQ(page().options()->windowFlags().testFlag(Qt::Popup), !c.embedded);
    TearDown();
    m_pagePtr.reset();
  }
}

TEST_F(DevLoginPageTest, ABoxClickedOnSearchesItsChannelsMonthAndOffTakesItsDaysAway) {
  build(4, 0);
  box(2)->click();
  ASSERT_EQ(requestedChannels(QStringLiteral("searchRecordByMonth")), QList<int>{2});
  const QString month = page().calendar()->GetCurrentDate().toString(QStringLiteral("yyyy-MM"));
  EXPECT_EQ(dev().lastJson(QStringLiteral("searchRecordByMonth")).value(QStringLiteral("time")).toString(), month);
  const FakeDevBase::Opened search = dev().lastOpened(QStringLiteral("searchRecordByMonth"));
  dev().postMonthDay(search.handle, 5);
  dev().postMonthEnd(search.handle);
  deliver();
  EXPECT_TRUE(page().calendar()->curMonthHasRecord());

  box(2)->click();  // off: no new search, the channel's day goes
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByMonth")), 1);
  EXPECT_FALSE(page().calendar()->curMonthHasRecord());
}

TEST_F(DevLoginPageTest, TheCheckedChannelsAreSearchedInBoxOrderAndTheNthGoesToWindowN) {
  build(6, 0);
  for (int n : {4, 1, 3}) box(n)->setChecked(true);
  const QList<qvChannelData*> checked = page().getDevLoginCkChannel();
  ASSERT_EQ(checked.size(), 3);
  EXPECT_EQ(checked, (QList<qvChannelData*>{m_login->getDevRemoteChannel(1), m_login->getDevRemoteChannel(3),
                                            m_login->getDevRemoteChannel(4)}));
  searchAndAnswer();
  EXPECT_EQ(requestedChannels(QStringLiteral("searchRecordByDay")), (QList<int>{1, 3, 4}));
  for (int w = 0; w < 3; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(page().getVideoChannel(w), checked[w]);
    EXPECT_EQ(page().timeCtrl()->getAllRecFilesCount(w), 1);
  }
  EXPECT_EQ(page().getVideoChannel(3), nullptr);
  EXPECT_EQ(page().waitDialog(), nullptr);
  // The channel look-up of the device refuses what lies outside it.
  EXPECT_EQ(page().getDevLoginChannel(5), m_login->getDevRemoteChannel(5));
  EXPECT_EQ(page().getDevLoginChannel(6), nullptr);
  EXPECT_EQ(page().getDevLoginChannel(-1), nullptr);
}

TEST_F(DevLoginPageTest, MoreCheckedBoxesThanWindowsAreRefusedWithANotice) {
  build(18, 0);
  const int windows = page().windows().size();
  for (int n = 0; n < windows; ++n) box(n)->setChecked(true);
  dev().clearCalls();
  box(windows)->click();
  ASSERT_FALSE(notices().isEmpty());
  EXPECT_EQ(notices().last(), coreText(SearchTexts::kChannelCount));
  EXPECT_TRUE(box(windows)->isChecked()) << "the box stays checked";
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByMonth")), 0);

  const int before = notices().size();
  markSelectedDay();
  page().searchRecFilesByDay();
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByDay")), 0);
  ASSERT_EQ(notices().size(), before + 1);
  EXPECT_EQ(notices().last(), coreText(SearchTexts::kChannelCount));
}

}  // namespace
}  // namespace pbpage
