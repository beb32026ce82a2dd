// The channel list: in device-login mode one row per channel of the single
// device with its status picture, a menu of stream choices and a drag whose
// text is the channel number; in account mode checkable rows for a device,
// read back in row order, with no menu and no drag.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <memory>
#include <vector>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVStateIcons.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "device/TreeFixture.h"
#include "device/models/qvTreeModel.h"
#include "ViewDrag.h"
#include "preview/PreviewTestSupport.h"
#include "preview/tree/PreviewDevList.h"
#include "preview/tree/PreviewTreeDrop.h"
#include "settings/QVSessionState.h"

namespace {

// Cache keys match for copies of one icon, not for the same picture loaded twice, so this also
// relies on QVStateIcons handing out the same icon each time.
bool same(const QIcon& a, const QIcon& b) { return a.cacheKey() == b.cacheKey(); }

// Sets up device login, where the list takes its single device from the services. The fixture owns
// the channels and the device only points at them.
class DevListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    // Type 1 is device login and type 0 account mode. The value is shared session state, so it is
    // set before the services are created and put back in TearDown.
    QVSessionState::setLoginType(1);
    registry = std::make_unique<Model_ServiceLocator>();
    registry->createServices();
    registry->createUserServices();
    dev = Model_ServiceLocator::getDevForDevLogin();
    ASSERT_NE(dev, nullptr);
  }
  void TearDown() override {
    // The list goes first because it shows the device. The device's channel list is emptied next,
    // as its pointers belong to the fixture's vector, and only then do the services go.
    list.reset();
    // TearDown also runs when SetUp failed, in which case the device may be null.
    if (dev) dev->m_channels.clear();
    registry.reset();
    QVSessionState::setLoginType(0);
  }
  // The device of device login with count channels "cam <n>".
  void giveChannels(int count) {
    dev->m_channelNum = quint32(count);
    for (int i = 0; i < count; ++i) {
      auto ch = std::make_unique<qvChannelData>();
      ch->m_no = quint64(i);
      ch->m_name = QStringLiteral("cam %1").arg(i);
      // Even channels are offline and odd ones online, so the expected picture of row r is r % 2.
      ch->m_previewStatus = i % 2 ? qvChannelData::Online : qvChannelData::Offline;
      dev->m_channels.append(ch.get());
      channels.push_back(std::move(ch));
    }
  }
  void makeList() {
    // The list fills itself from the device without a further call, so giveChannels has to come
    // before this.
    list = std::make_unique<PreviewDevList>();
    list->resize(220, 300);
    list->show();
  }
  QPoint rowCentre(int r) { return list->visualItemRect(list->item(r)).center(); }
  QMenu* menuAt(int r) {
    // A menu left open by an earlier call would otherwise pass for one opened by this event.
    list->menu()->hide();
    // A negative row stands for empty space: a point 5 pixels above the viewport's lower edge,
    // well below the few rows of 30 pixels the menu test has.
    const QPoint pos = r < 0 ? QPoint(10, list->viewport()->height() - 5) : rowCentre(r);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list->viewport(), &event);
    return list->menu()->isVisible() ? list->menu() : nullptr;
  }
  QDrag* dragRow(int r) {
    // Moves by exactly the start distance, the shortest gesture that is expected to begin a drag.
    return previewtest::dragOnView(*list, rowCentre(r), QPoint(QApplication::startDragDistance(), 0));
  }

  std::unique_ptr<Model_ServiceLocator> registry;
  DeviceIteminfo* dev = nullptr;
  std::vector<std::unique_ptr<qvChannelData>> channels;
  std::unique_ptr<PreviewDevList> list;
};

}  // namespace

TEST_F(DevListTest, DeviceLoginListsEveryChannelWithItsStatusPicture) {
  giveChannels(4);
  makeList();
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->device(), dev);
  EXPECT_EQ(list->iconSize(), QSize(24, 24));
  for (int r = 0; r < 4; ++r) {
    const QListWidgetItem* item = list->item(r);
    EXPECT_EQ(item->text(), QStringLiteral("cam %1").arg(r));
    EXPECT_EQ(item->sizeHint().height(), 30);
    EXPECT_FALSE(item->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(item->data(Qt::CheckStateRole), QVariant()) << "no check box";
    EXPECT_TRUE(same(item->icon(), QVStateIcons::channel(r % 2, 0))) << r;
  }
  // A channel whose status changes redraws its own row only.
  channels[2]->setPreviewStatus(qvChannelData::Playing, true);
  // Row 2 goes from the offline picture 0 to the playing picture 2, while its neighbours keep the
  // online picture 1.
  EXPECT_TRUE(same(list->item(2)->icon(), QVStateIcons::channel(2, 0)));
  EXPECT_TRUE(same(list->item(1)->icon(), QVStateIcons::channel(1, 0)));
  EXPECT_TRUE(same(list->item(3)->icon(), QVStateIcons::channel(1, 0)));
  // Numbers without a row are ignored.
  list->updateItemIcon(4);
  list->updateItemIcon(-1);
  EXPECT_EQ(list->count(), 4);

  list->setStyleSheet(previewtest::styleSheet());
  EXPECT_TRUE(previewtest::render(list.get()).save(previewtest::artifactPath(QStringLiteral("preview_devlist.png"))));
}

TEST_F(DevListTest, FewerChannelObjectsThanTheCountShowWhatThereIs) {
  giveChannels(2);
  // The device now claims five channels but has two objects; rows are made for the objects alone.
  dev->m_channelNum = 5;
  makeList();
  EXPECT_EQ(list->count(), 2);
}

// Checks the stream menu: the entry of the stream in use is disabled, and the mobile entry appears
// only for a device that offers it.
TEST_F(DevListTest, MenuTextsAndStates) {
  giveChannels(2);
  makeList();
  EXPECT_EQ(list->m_pMainStream->text(), QStringLiteral("T238"));
  EXPECT_EQ(list->m_pSubStream->text(), QStringLiteral("T243"));
  EXPECT_EQ(list->m_pMobileStream->text(), QStringLiteral("T240"));
  EXPECT_FALSE(list->m_pMobileStream->isVisible());

  // An IP camera of the maker's interface that offers the mobile stream.
  QVDevParamWrap caps;
  QJsonObject info{{"ChannelNum", 2}, {"AnalogChNum", 0}, {"PageControl2", 0}};
  caps.init(4, info, 0);
  // The device gets a plain pointer to a local object, so it has to be set back to null before the
  // test ends.
  dev->m_paramWrap = &caps;
  dev->m_devType = 4;
  dev->m_analogChNum = 0;
  const struct {
    quint64 stream;
    bool main, sub, mobile;
  } cases[] = {{0, false, true, true}, {1, true, false, true}, {2, true, true, false}};
  for (const auto& c : cases) {
    // The entries are brought up to date when the menu opens, so the stream is changed before each
    // opening.
    channels[1]->m_streamType = c.stream;
    ASSERT_EQ(menuAt(1), list->menu());
    EXPECT_TRUE(list->m_pMobileStream->isVisible());
    EXPECT_EQ(list->m_pMainStream->isEnabled(), c.main) << c.stream;
    EXPECT_EQ(list->m_pSubStream->isEnabled(), c.sub) << c.stream;
    EXPECT_EQ(list->m_pMobileStream->isEnabled(), c.mobile) << c.stream;
  }
  // Another vendor's device never offers it.
  dev->m_factoryType = 1;
  ASSERT_EQ(menuAt(1), list->menu());
  EXPECT_FALSE(list->m_pMobileStream->isVisible());
  dev->m_factoryType = 0;
  EXPECT_EQ(menuAt(-1), nullptr) << "empty space";
  dev->m_paramWrap = nullptr;
  list->menu()->hide();
}

TEST_F(DevListTest, ADragCarriesTheChannelNumberAsText) {
  giveChannels(4);
  makeList();
  QDrag* drag = dragRow(3);
  ASSERT_NE(drag, nullptr);
  const QMimeData* data = drag->mimeData();
  ASSERT_TRUE(data->hasFormat(QStringLiteral("grouptree-drag")));
  EXPECT_EQ(data->text(), QStringLiteral("3"));
  EXPECT_EQ(drag->pixmap().width(), 20);
  EXPECT_TRUE(PreviewTreeDrop::accepts(data));
  // The second argument is the number of channels, and a valid number lies below it: 3 is accepted
  // with 4 channels and gives -1 with 3.
  EXPECT_EQ(PreviewTreeDrop::channel(data, 4), 3);
  EXPECT_EQ(PreviewTreeDrop::channel(data, 3), -1) << "beyond the device's channels";
  // The same text offered by another program is refused.
  QMimeData foreign;
  // Copies the format, its data and the text of the real drag, so the refusal below shows that
  // matching content alone is not enough.
  foreign.setData(QStringLiteral("grouptree-drag"), data->data(QStringLiteral("grouptree-drag")));
  foreign.setText(QStringLiteral("3"));
  EXPECT_EQ(PreviewTreeDrop::channel(&foreign, 4), -1);
}

namespace {
// Sets up account mode, where the list starts empty and gets its rows from addItemByDev. The
// devices come first because the tree is built after them.
class AccountListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    QVSessionState::setLoginType(0);
    dev = devices.addDevice(105);
    dev->m_channelNum = 3;
    other = devices.addDevice(107);
    other->m_channelNum = 1;
    qvtest::buildFilteredTree(model, proxy);
    // The model is a member of the fixture, so the shared pointer gets a deleter that does
    // nothing; the registry must not destroy it.
    ServiceRegistry::instance().install<QVTreeModelBase>(std::shared_ptr<qvTreeModel>(&model, [](qvTreeModel*) {}));
    list.resize(220, 300);
    list.show();
  }
  // Takes the model out of the registry before the fixture's members are destroyed, so that no
  // service points at a dead model.
  void TearDown() override { ServiceRegistry::instance().remove<QVTreeModelBase>(); }

  previewtest::DeviceListScope devices;
  DeviceIteminfo* dev = nullptr;
  DeviceIteminfo* other = nullptr;
  qvTreeModel model;
  qvTreeModelProxy proxy{true};
  PreviewDevList list;
};
}  // namespace

TEST_F(AccountListTest, CheckableRowsOfADeviceAreReadBackInRowOrder) {
  EXPECT_EQ(list.count(), 0) << "no rows until a device is added";
  EXPECT_EQ(list.device(), nullptr);
  // A plain row ahead of the device shows that its rows are appended: three channels take rows 1
  // to 3, which makes four in all.
  list.addItem(QStringLiteral("earlier row"));
  list.addItemByDev(dev);
  ASSERT_EQ(list.count(), 4);
  for (int r = 1; r < 4; ++r) {
    EXPECT_TRUE(list.item(r)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(list.item(r)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(r)->sizeHint().height(), 30);
  }
  // Starts with a 7 in the list to show that getChNo appends to what the caller passes and doesn't
  // clear it.
  QList<int> out{7};
  list.getChNo(out);
  EXPECT_EQ(out, QList<int>{7}) << "nothing checked appends nothing";
  list.item(1)->setCheckState(Qt::Checked);
  list.item(3)->setCheckState(Qt::Checked);
  // With rows 1 and 3 checked, their numbers follow the 7 in row order, and the unchecked row 2 is
  // left out.
  list.getChNo(out);
  EXPECT_EQ(out, (QList<int>{7, 1, 3}));
}

TEST_F(AccountListTest, NoDragAndNoMenu) {
  list.addItemByDev(dev);
  // Without a row there would be nothing to drag, and the checks below would pass for the wrong
  // reason.
  ASSERT_GT(list.count(), 0);
  const QPoint start = list.visualItemRect(list.item(0)).center();
  // Goes 10 pixels beyond the start distance, so the missing drag can't be put down to too short a
  // move.
  EXPECT_EQ(previewtest::dragOnView(list, start, QPoint(QApplication::startDragDistance() + 10, 0)), nullptr);
  EXPECT_TRUE(list.findChildren<QDrag*>().isEmpty());
  QContextMenuEvent menu(QContextMenuEvent::Mouse, start, list.viewport()->mapToGlobal(start));
  QApplication::sendEvent(list.viewport(), &menu);
  EXPECT_FALSE(list.menu()->isVisible());
}
