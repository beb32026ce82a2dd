// The group list's select-all logic and refills, the channel list (filled
// from the group tree's device-channel list, not twice on a second fill,
// its select-all box) and the channel boxes' layout for 8 and 32 channels
// with their three-state select-all box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>

#include "core/device/DeviceIteminfo.h"
#include "core/standins/ScopedService.h"
#include "core/TreeStandIn.h"
#include "core/tree/qvChannelData.h"
#include "face/widgets/AlarmGrpWidget.h"
#include "face/widgets/CreatChkBoxForDevWidget.h"
#include "face/widgets/SelChannelWidget.h"
#include "widgets/WidgetTestServices.h"

namespace {

// The widgets take their texts and other services from what is installed here, so it has to run
// before any of them is built.
class CheckLists : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::installWidgetServices(); }
};

// ---- Groups -------------------------------------------------------------------------------

QMap<qint64, QJsonObject> groups(const QList<qint64>& ids) {
  // The map sorts by id, so the order in which a test names the ids has no effect on the rows.
  QMap<qint64, QJsonObject> out;
  for (qint64 id : ids) out.insert(id, QJsonObject{{"Id", id}, {"Name", QStringLiteral("Group %1").arg(id)}});
  return out;
}

// Writes each row as its text and check state, where 0 is unchecked and 2 is checked, so one
// comparison covers order, texts and ticks.
QStringList rows(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    out << QStringLiteral("%1 %2").arg(list->item(i)->text()).arg(int(list->item(i)->checkState()));
  return out;
}

QList<qint64> checkedGroups(const AlarmGrpWidget& w) {
  QList<qint64> out;
  w.getCheckedItems(out);
  return out;
}

// What the view does on a click: the row's state first when the click hit
// its box, then itemClicked.
void click(AlarmGrpWidget& w, int row, bool onBox) {
  // The order of the two steps matters: by the time itemClicked arrives, a hit on the box has
  // already changed the state, and a hit on the text has not.
  QListWidgetItem* item = w.list()->item(row);
  if (onBox) item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  emit w.list()->itemClicked(item);
}

TEST_F(CheckLists, TheGroupListKeepsItsSelectAllRowAndRefillsInIdOrder) {
  AlarmGrpWidget w;
  EXPECT_TRUE(w.windowFlags() & Qt::Popup);
  EXPECT_EQ(rows(w.list()), QStringList({"Select all 2"}));
  EXPECT_TRUE(checkedGroups(w).isEmpty());

  // The second fill must leave nothing of the first. New rows start ticked, and the select-all row
  // stays on top.
  w.updateAlarmGrpItem(groups({9, 2, 5, 7}));
  w.updateAlarmGrpItem(groups({30, 10, 20}));
  EXPECT_EQ(rows(w.list()), QStringList({"Select all 2", "Group 10 2", "Group 20 2", "Group 30 2"}));
  EXPECT_EQ(w.list()->item(1)->sizeHint().height(), 30);
  // Starts with a value in the list to show that getCheckedItems appends and does not clear what
  // the caller passes.
  QList<qint64> out{1};
  w.getCheckedItems(out);
  EXPECT_EQ(out, QList<qint64>({1, 10, 20, 30})) << "appended, in row order";

  // A group without a name still gets its row, with an empty text, and so can still be ticked.
  QMap<qint64, QJsonObject> unnamed{{4, QJsonObject{{"Id", 4}}}};
  w.updateAlarmGrpItem(unnamed);
  EXPECT_EQ(rows(w.list()), QStringList({"Select all 2", " 2"}));
}

TEST_F(CheckLists, TheGroupListsSelectAllRowFollowsAndSetsTheGroups) {
  AlarmGrpWidget w;
  w.updateAlarmGrpItem(groups({1, 2}));
  // Unticking A clears the select-all row.
  click(w, 1, true);
  EXPECT_EQ(rows(w.list()), QStringList({"Select all 0", "Group 1 0", "Group 2 2"}));
  // A click on the select-all row's text (no toggle) changes nothing.
  click(w, 0, false);
  EXPECT_EQ(rows(w.list()), QStringList({"Select all 0", "Group 1 0", "Group 2 2"}));
  // Its box: every group ticked.
  click(w, 0, true);
  EXPECT_EQ(rows(w.list()), QStringList({"Select all 2", "Group 1 2", "Group 2 2"}));
  // And cleared again.
  click(w, 0, true);
  EXPECT_EQ(rows(w.list()), QStringList({"Select all 0", "Group 1 0", "Group 2 0"}));
  EXPECT_TRUE(checkedGroups(w).isEmpty());
  // Ticking the groups one by one: the last one ticks the select-all row.
  click(w, 1, true);
  EXPECT_EQ(rows(w.list()).first(), "Select all 0");
  click(w, 2, true);
  // Only when the last group is ticked does the select-all row follow; after the first one it was
  // still 0.
  EXPECT_EQ(rows(w.list()).first(), "Select all 2");
  EXPECT_EQ(checkedGroups(w), QList<qint64>({1, 2}));
}

// ---- Channels --------------------------------------------------------------------------------

struct ChannelBed {
  // Puts a group tree in place for as long as the bed lives, so a test creates the bed before the
  // widget that reads from the tree.
  qvtest::ScopedService<QVTreeModelBase, facewidgettest::ChannelTree> tree;
  DeviceIteminfo device;
  DeviceIteminfo other;

  // Device 7 gets the asked number of channels and device 8 one with the same number 0, so a list
  // that filtered by channel number alone would show a wrong row.
  ChannelBed(int count) {
    device.m_ID = 7;
    other.m_ID = 8;
    for (int i = 0; i < count; ++i) add(7, i);
    add(8, 0);  // another device's channel in the same list
  }
  void add(quint64 deviceId, int no) {
    auto* channel = new qvChannelData;
    channel->m_deviceID = deviceId;
    channel->m_no = quint64(no);
    channel->m_name = QStringLiteral("D%1 CH%2").arg(deviceId).arg(no + 1);
    tree->channels.append(channel);
  }
};

QList<int> checkedChannels(const SelChannelWidget& w) {
  QList<int> out;
  w.getChkChannels(out);
  return out;
}

TEST_F(CheckLists, TheChannelListShowsTheDevicesChannelsOnceAllTicked) {
  ChannelBed bed(4);
  SelChannelWidget w;
  EXPECT_TRUE(w.windowFlags() & Qt::Popup);
  EXPECT_EQ(w.selectAll()->text(), "Select all");
  w.initChsList(&bed.device);
  EXPECT_EQ(rows(w.list()), QStringList({"D7 CH1 2", "D7 CH2 2", "D7 CH3 2", "D7 CH4 2"}));
  EXPECT_TRUE(w.selectAll()->isChecked());
  EXPECT_EQ(checkedChannels(w), QList<int>({0, 1, 2, 3}));

  // A row changed by the operator leaves the select-all box.
  w.list()->item(1)->setCheckState(Qt::Unchecked);
  // Channel numbers count from 0 and names from 1, so unticking the row "D7 CH2" removes 1. Unlike
  // in the group list, the select-all box does not follow single rows.
  EXPECT_EQ(checkedChannels(w), QList<int>({0, 2, 3}));
  EXPECT_TRUE(w.selectAll()->isChecked());

  // A second fill replaces the rows: no channel twice.
  w.initChsList(&bed.device);
  EXPECT_EQ(w.list()->count(), 4);
  // Filling again also brings back the tick removed above.
  EXPECT_EQ(checkedChannels(w), QList<int>({0, 1, 2, 3}));

  // The select-all box clears and ticks every row.
  w.selectAll()->click();
  EXPECT_TRUE(checkedChannels(w).isEmpty());
  w.selectAll()->click();
  EXPECT_EQ(checkedChannels(w), QList<int>({0, 1, 2, 3}));
  QList<int> appended{9};
  w.getChkChannels(appended);
  EXPECT_EQ(appended, QList<int>({9, 0, 1, 2, 3}));

  w.initChsList(&bed.other);
  EXPECT_EQ(rows(w.list()), QStringList({"D8 CH1 2"}));
}

struct BoxPlace {
  QString text;
  int row, column;
};

// Reads the places from the layout itself, so no window has to be shown. The two spans are only
// there because getItemPosition demands them.
QList<BoxPlace> places(const CreatChkBoxForDevWidget& w) {
  QList<BoxPlace> out;
  QGridLayout* grid = w.grid();
  for (int i = 0; i < grid->count(); ++i) {
    int row = 0, column = 0, rs = 0, cs = 0;
    grid->getItemPosition(i, &row, &column, &rs, &cs);
    auto* box = qobject_cast<QCheckBox*>(grid->itemAt(i)->widget());
    if (box) out.append({box->text(), row, column});
  }
  return out;
}

// A text that is not found gives row and column -1, which no expected place has, so a missing box
// fails the comparison.
BoxPlace placeOf(const QList<BoxPlace>& all, const QString& text) {
  for (const BoxPlace& p : all)
    if (p.text == text) return p;
  return {QString(), -1, -1};
}

TEST_F(CheckLists, TheChannelBoxesStandInOneColumnUpTo16AndInRowsOf16Beyond) {
  struct Case {
    int channels;
    QList<BoxPlace> expected;  // a few of the boxes
  };
  // Up to 16 channels, box n stands in row n of column 0, below select-all. Beyond that,
  // select-all takes the first cell and box n goes to row n / 16, column n % 16: CH15 to (0, 15),
  // CH16 to (1, 0) and CH32 to (2, 0).
  const Case cases[] = {
      {8, {{"Select all", 0, 0}, {"CH1", 1, 0}, {"CH2", 2, 0}, {"CH8", 8, 0}}},
      {16, {{"CH16", 16, 0}}},
      {32,
       {{"Select all", 0, 0}, {"CH1", 0, 1}, {"CH15", 0, 15}, {"CH16", 1, 0}, {"CH31", 1, 15}, {"CH32", 2, 0}}},
      {0, {{"Select all", 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    DeviceIteminfo device;
    device.m_channelNum = quint32(c.channels);
    CreatChkBoxForDevWidget w;
    w.setDev(&device);
    const QList<BoxPlace> all = places(w);
    // One more than the channels because select-all lies in the same grid, while channelBoxes()
    // leaves it out.
    EXPECT_EQ(all.size(), c.channels + 1);
    EXPECT_EQ(w.channelBoxes().size(), c.channels);
    for (const BoxPlace& want : c.expected) {
      const BoxPlace got = placeOf(all, want.text);
      EXPECT_EQ(got.row, want.row) << want.text.toStdString();
      EXPECT_EQ(got.column, want.column) << want.text.toStdString();
    }
    // Unlike the rows of the two lists, these boxes start unticked.
    for (QCheckBox* box : w.channelBoxes()) EXPECT_FALSE(box->isChecked());
  }
}

TEST_F(CheckLists, TheChannelBoxesSelectAllShowsAllSomeOrNone) {
  DeviceIteminfo device;
  device.m_channelNum = 3;
  CreatChkBoxForDevWidget w;
  w.setDev(&device);
  QCheckBox* all = w.selectAll();
  const QList<QCheckBox*> boxes = w.channelBoxes();
  for (QCheckBox* box : boxes) box->setChecked(true);
  EXPECT_EQ(all->checkState(), Qt::Checked);
  boxes.at(1)->setChecked(false);
  EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
  QList<int> out{5};
  w.getChNo(out);
  // Boxes 1 and 3 are ticked, which gives channel numbers 0 and 2, added after the 5 already in
  // the list.
  EXPECT_EQ(out, QList<int>({5, 0, 2}));
  boxes.at(0)->setChecked(false);
  boxes.at(2)->setChecked(false);
  EXPECT_EQ(all->checkState(), Qt::Unchecked);

  // Clicking it ticks every box; a partly checked box counts as ticked.
  all->click();
  EXPECT_EQ(all->checkState(), Qt::Checked);
  for (QCheckBox* box : boxes) EXPECT_TRUE(box->isChecked());
  boxes.at(0)->setChecked(false);
  ASSERT_EQ(all->checkState(), Qt::PartiallyChecked);
  all->click();
  EXPECT_EQ(all->checkState(), Qt::Checked);
  for (QCheckBox* box : boxes) EXPECT_TRUE(box->isChecked());
  // From fully checked, the click clears everything, again without stopping at the partial state.
  all->click();
  for (QCheckBox* box : boxes) EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
}

}  // namespace
