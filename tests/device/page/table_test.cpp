// The device table page's own rules: how a device is prepared (its group
// and channel nodes), the column widths, which header clicks sort, the
// buttons, and the remote setting's notice.
#include <gtest/gtest.h>

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "DevicePageFixture.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVRemoteSettingApi.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "device/dialogs/Widget_QBarcode.h"
#include "device/table/DeviceTableLayout.h"

namespace devicepage {
namespace {

// Columns 0 to 2 take 20, 30 and 100, and each later one gets (width - 150) / (sections - 2) in
// whole pixels. For 1050 and 11 sections that is 900 / 9 = 100; for 400 and 4 it is 250 / 2 = 125.
// With two sections the divisor would be 0, so only the fixed widths may come out, and with none
// the list is empty.
TEST(DeviceTableLayout, ColumnWidthsAndSortableColumns) {
  const struct {
    int width;
    int sections;
    QVector<int> widths;
  } cases[] = {
      {1050, 11, {20, 30, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
      {1000, 11, {20, 30, 100, 94, 94, 94, 94, 94, 94, 94, 94}},  // 850 / 9 rounds down
      {400, 4, {20, 30, 100, 125}},
      {300, 2, {20, 30}},  // nothing to share
      {300, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deviceTableColumnWidths(c.width, c.sections), c.widths) << c.width << " wide, " << c.sections;
  // Columns 2 to 6 sort. The header clicks in the page test below depend on the same limits.
  for (int column = 0; column < 11; ++column)
    EXPECT_EQ(isSortableDeviceColumn(column), column >= 2 && column <= 6) << column;
}

// Calls addDeviceItem without starting a job, so the prepared entries stay in the pending batch
// and can be looked at. The cases cover no channels, both kinds, and IP channels only.
TEST_F(DevicePageTest, PreparedDeviceGetsItsGroupAndChannels) {
  TestDeviceTable page(nullptr, db.wrap());
  const struct {
    const char* name;
    quint32 channels;
    quint32 analog;
  } cases[] = {
      {"Empty", 0, 0},
      {"Mixed", 16, 4},
      {"AllIP", 3, 0},
  };
  for (const auto& c : cases) {
    QStringList expected;
    // Builds the expected names: analogue channels come first, then the IP channels counted from 1
    // again. With 4 analogue channels, i = 4 gives analogue 4 and i = 5 gives IP 1.
    for (quint32 i = 1; i <= c.channels; ++i) {
      const QString label = i <= c.analog ? coreText(1161) + QString::number(i)
                                          : coreText(1162) + QString::number(i - c.analog);
      expected << label + QStringLiteral("_") + QString::fromLatin1(c.name);
    }
    // The batch keeps the entries of the earlier cases, so the keys are noted before each add and
    // the new entry is the one with the last key.
    const QList<unsigned int> before = page.pendingBatch().keys();
    DeviceIteminfo* dev = newDevice(QString::fromLatin1(c.name), c.channels, c.analog);
    page.addDeviceItem(dev);
    const QList<unsigned int> keys = page.pendingBatch().keys();
    ASSERT_EQ(keys.size(), before.size() + 1) << c.name;
    EXPECT_TRUE(before.isEmpty() || keys.last() > before.last()) << "keys only grow";
    const qvDeviceInfos& entry = page.pendingBatch().value(keys.last());
    // The entry holds the very object that was passed in, not a copy.
    ASSERT_EQ(entry.device, dev);
    ASSERT_NE(entry.group, nullptr);
    EXPECT_EQ(entry.group->itemName(), QString::fromLatin1(c.name));
    // The group knows the ID of its parent but is not linked to a parent node yet; the same goes
    // for the channels below. A node hung into the tree at this stage would show a device that is
    // not stored.
    EXPECT_EQ(entry.group->m_parentID, 1u) << "below the top group";
    EXPECT_EQ(entry.group->parent(), nullptr);
    QStringList names;
    for (int i = 0; i < entry.channels.size(); ++i) {
      const qvChannelData* channel = entry.channels[i];
      names << channel->itemName();
      // Number and order key start at 0 and run on through both kinds of channel, unlike the
      // numbers in the names.
      EXPECT_EQ(channel->m_no, quint64(i));
      EXPECT_EQ(channel->m_orderKey, quint64(i));
      EXPECT_EQ(channel->m_streamType, 1u);
      EXPECT_EQ(channel->parent(), nullptr);
    }
    EXPECT_EQ(names, expected) << c.name;
  }
  // The 16-channel device: analogue 1 to 4, then IP 1 to 12.
  const qvDeviceInfos mixed = page.pendingBatch().value(page.pendingBatch().keys().at(1));
  // Index 3 is the last of the 4 analogue channels, index 4 the first IP channel, and index 15 the
  // last one, 16 - 4 = 12.
  EXPECT_EQ(mixed.channels.at(3)->itemName(), coreText(1161) + QStringLiteral("4_Mixed"));
  EXPECT_EQ(mixed.channels.at(4)->itemName(), coreText(1162) + QStringLiteral("1_Mixed"));
  EXPECT_EQ(mixed.channels.at(15)->itemName(), coreText(1162) + QStringLiteral("12_Mixed"));
  EXPECT_TRUE(page.runningJobs().isEmpty()) << "preparing writes nothing";
}

// Runs in one order on one shown page: buttons, view settings, widths, then sorting. The clicks
// need real section positions, so the font and size changed for the width checks are put back
// first.
TEST_F(DevicePageTest, ButtonsColumnsAndSorting) {
  QVEquipmentModel& devices = models->devices;
  // Distinct addresses, so that a sort by address has one answer.
  for (const char* name : {"Bravo", "Alpha"}) {
    DeviceIteminfo* dev = newDevice(QString::fromLatin1(name), 0);
    // Two seeded devices are listed already, so Bravo gets ID 52 and Alpha 53, clear of the seeded
    // IDs 3 and 9. The addresses end in 32 and 33 in the same way.
    dev->m_ID = 50 + devices.rowCount();
    dev->m_address = QStringLiteral("127.0.0.%1").arg(30 + devices.rowCount());
    devices.addDeviceInfo(dev);
  }
  TestDeviceTable page(nullptr, db.wrap());
  page.resize(1100, 400);
  page.show();
  // Section widths and click positions are only dependable once the window is laid out and
  // exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

  QStringList tips;
  for (QPushButton* button : page.findChildren<QPushButton*>(QStringLiteral("tablebtn"))) {
    tips << button->toolTip();
    EXPECT_TRUE(button->text().isEmpty());
  }
  // The order matters as well as the texts. Since the buttons have no text, the tooltip is the
  // only wording they carry.
  EXPECT_EQ(tips, (QStringList{coreText(612), coreText(611), coreText(511), coreText(610)}));

  QTableView* view = page.tableView();
  ASSERT_EQ(view->model(), &devices);
  EXPECT_TRUE(view->verticalHeader()->isHidden());
  EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 28);
  EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(view->showGrid());
  // The same share as in the layout test: 11 columns, less two, make the divisor 9.
  const int share = (view->width() - 150) / 9;
  EXPECT_EQ(view->columnWidth(0), 20);
  EXPECT_EQ(view->columnWidth(1), 30);
  // The name column is 100 wide or as wide as its header's text with the
  // sort mark needs; the shared columns keep their share where theirs fit.
  QHeaderView* head = view->horizontalHeader();
  // The width a header text needs depends on the font and style of the platform, so it is measured
  // here instead of being written down as a number.
  auto textNeed = [&](int column) {
    return head->fontMetrics().horizontalAdvance(devices.headerData(column, Qt::Horizontal).toString()) +
           head->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, head);
  };
  EXPECT_GE(view->columnWidth(2), 100);
  EXPECT_GE(view->columnWidth(2), textNeed(2));
  EXPECT_GE(view->columnWidth(5), share);
  // The exact share can only be expected where the text fits into it; with a wider font only the
  // lower limit above holds.
  if (textNeed(5) < share) { EXPECT_EQ(view->columnWidth(5), share); }
  // A header text wider than its share widens its column instead of being cut.
  const QFont normal = head->font();
  QFont large = normal;
  large.setPointSize(large.pointSize() * 4);
  head->setFont(large);
  // One pixel wider than before, because resizing to the same size sends no resize event and the
  // widths would not be worked out again for the larger font.
  page.resize(1101, 400);
  for (int column : {2, 3, 5, 6}) EXPECT_GE(view->columnWidth(column), textNeed(column)) << column;
  // The two narrow columns keep their fixed widths even under the large font.
  EXPECT_EQ(view->columnWidth(0), 20);
  EXPECT_EQ(view->columnWidth(1), 30);
  head->setFont(normal);
  page.resize(1100, 400);

  auto names = [&] {
    QStringList out;
    for (int r = 0; r < devices.rowCount(); ++r) out << devices.index(r, 2).data().toString();
    return out;
  };
  QHeaderView* header = view->horizontalHeader();
  // Clicks the middle of a section on the header's viewport, where the mouse events arrive; the
  // position is taken in viewport coordinates.
  auto click = [&](int section) {
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  };
  // The seeded devices Depot and Other are listed too.
  EXPECT_EQ(names(), (QStringList{"Alpha", "Bravo", "Depot", "Other"}));
  click(2);  // the name again: descending
  EXPECT_EQ(devices.getCurrentSortColumn(), 2);
  EXPECT_EQ(devices.getCurrentSortOrder(), header->sortIndicatorOrder());
  const QStringList byName = names();
  EXPECT_NE(byName, (QStringList{"Alpha", "Bravo", "Depot", "Other"}));
  click(3);
  EXPECT_EQ(devices.getCurrentSortColumn(), 3);
  // Order and names are kept after the last valid sort, as a click on a column that does not sort
  // must leave both as they are.
  const Qt::SortOrder order = devices.getCurrentSortOrder();
  const QStringList byAddress = names();
  // Taken from both sides of the sortable range. QHeaderView moves its indicator on a click by
  // itself, so the page has to set it back to column 3 to keep it in step with the model.
  for (int section : {1, 7, 8, 10}) {
    click(section);
    EXPECT_EQ(devices.getCurrentSortColumn(), 3) << "section " << section << " does not sort";
    EXPECT_EQ(devices.getCurrentSortOrder(), order);
    EXPECT_EQ(header->sortIndicatorSection(), 3) << "the indicator goes back";
    EXPECT_EQ(names(), byAddress);
  }
  for (int section : {4, 5, 6}) {
    click(section);
    EXPECT_EQ(devices.getCurrentSortColumn(), section);
  }
}

TEST_F(DevicePageTest, DeviceIdCodeOpensItsDialogForTheRow) {
  TestDeviceTable page(nullptr, db.wrap());
  qvtest::ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
    EXPECT_NE(frame->findChild<Widget_QBarcode*>(), nullptr) << "the device ID code body";
    EXPECT_EQ(frame->windowModality(), Qt::ApplicationModal);
    // Closes the dialog from inside its own event loop; getP2PID could not return otherwise.
    frame->reject();
  });
  page.getP2PID(0);
  // Only the two seeded devices are listed, so row 9 lies past the end.
  page.getP2PID(9);  // no device at that row: nothing shows
  EXPECT_EQ(answers.seen().size(), 1);
}

TEST_F(DevicePageTest, RemoteSettingShowsItsNoticeAndLogsNothing) {
  TestDeviceTable page(nullptr, db.wrap());
  // Cleared after the page is made, so that entries from the setup cannot be mistaken for an
  // opened setting.
  models->services.neighbours->log.clear();
  // No remote setting service is installed in this test, so the page can only show the notice. The
  // test with the recording service below covers the other case.
  page.RemoteSetting(0);
  EXPECT_EQ(notices(), QStringList{coreText(4492)});
  EXPECT_TRUE(models->services.neighbours->log.isEmpty()) << "no setting was opened";
  page.RemoteSetting(7);
  EXPECT_EQ(notices().size(), 1) << "no device at that row";
}

// The remote setting as the web client offers it: the devices it was asked
// to open.
class RecordingRemoteSetting : public QVRemoteSettingApi {
 public:
  // Keeps the pointer only for comparison; the device stays with the model.
  void openRemoteSetting(DeviceIteminfo* device) override { opened.append(device); }
  QWidget* makeRemoteSettingTab(QWidget*) override { return nullptr; }
  void showRemoteSettingTab(QWidget*, DeviceIteminfo*) override {}
  void closeRemoteSettingTab() override {}
  QList<DeviceIteminfo*> opened;
};

TEST_F(DevicePageTest, RemoteSettingOpensTheRowsDevice) {
  // The test holds its own reference, so the recorded list can still be read after the service has
  // left the registry.
  auto remote = std::make_shared<RecordingRemoteSetting>();
  ServiceRegistry::instance().install<QVRemoteSettingApi>(remote);
  TestDeviceTable page(nullptr, db.wrap());
  page.RemoteSetting(0);
  page.RemoteSetting(7);  // no device at that row
  // Removed before the first fatal check. The registry is one instance shared by the whole
  // program, and an early return would leave this service behind for the tests that follow.
  ServiceRegistry::instance().remove<QVRemoteSettingApi>();
  // One entry for two calls: row 0 was opened, and row 7, which has no device, never reached the
  // service.
  ASSERT_EQ(remote->opened.size(), 1);
  EXPECT_EQ(remote->opened[0], models->devices.getDeviceByRow(0));
  EXPECT_TRUE(notices().isEmpty());
}

}  // namespace
}  // namespace devicepage
