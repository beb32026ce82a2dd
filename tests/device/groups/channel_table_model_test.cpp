// The channel table model behind its sort proxy: the header state the check
// marks give, marks that stay with the channels across refills, the sort
// orders of the columns, and the model's consistency (QAbstractItemModelTester)
// through refills, deletes and nodes the tree destroys.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <memory>
#include <vector>

#include "core/tree/qvTreeNodes.h"
#include "device/groups/TableViewSortProxy.h"
#include "device/groups/qvDevTableModel.h"

namespace {

using Tester = QAbstractItemModelTester;

// Drives the model through the sort proxy it hands out, with channel nodes that the fixture itself
// owns in place of a tree. QAbstractItemModelTester watches the model in fatal mode, so an
// inconsistent refill or delete aborts the run instead of failing one expectation.
class ChannelTableModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qRegisterMetaType<Qt::CheckState>();
    // Called once per fixture: a further getTableModel() call replaces the proxy and would leave
    // this pointer dangling.
    proxy = model.getTableModel();
  }
  qvChannelData* channel(const QString& name, quint64 id = 0) {
    nodes.push_back(std::make_unique<qvChannelData>());
    qvChannelData* c = nodes.back().get();
    // The node is already in the list here, so without an explicit id the first channel gets 1,
    // the second 2, and so on.
    c->m_ID = id ? id : nodes.size();
    c->setTreeItemName(name);
    c->m_text2 = QStringLiteral("Group");
    c->m_text3 = QStringLiteral("Device");
    return c;
  }
  QList<qvChannelData*> channels(const QStringList& names) {
    QList<qvChannelData*> out;
    for (const QString& n : names) out << channel(n);
    return out;
  }
  // The header states emitted while f runs.
  template <class F>
  QList<int> headerStates(F f) {
    // The spy exists only for this call, so signals from earlier steps are not counted. Each state
    // comes back as its number: 0 unchecked, 1 partially checked, 2 checked.
    QSignalSpy spy(&model, &qvDevTableModel::dataChangeToheader);
    f();
    QList<int> out;
    for (const QList<QVariant>& args : spy) out << args.at(0).value<Qt::CheckState>();
    return out;
  }
  bool check(int proxyRow, int state) { return proxy->setData(proxy->index(proxyRow, 0), state, Qt::CheckStateRole); }
  QStringList column(int c) {
    QStringList out;
    for (int r = 0; r < proxy->rowCount(); ++r) out << proxy->index(r, c).data().toString();
    return out;
  }
  // Reads the name from the node behind each row, not from a display cell, so a row that maps to
  // the wrong node shows up here.
  QStringList names() {
    QStringList out;
    for (int r = 0; r < proxy->rowCount(); ++r)
      out << model.objectPointFromIndex(proxy->index(r, 0))->itemName();
    return out;
  }

  // Declared before the model so that it is destroyed after it: the tester goes first, then the
  // model, and only then the nodes its rows point at.
  std::vector<std::unique_ptr<qvChannelData>> nodes;
  qvDevTableModel model;
  QAbstractItemModel* proxy = nullptr;
  Tester modelTester{&model, Tester::FailureReportingMode::Fatal};
};

TEST_F(ChannelTableModelTest, HeaderStateFollowsTheMarks) {
  EXPECT_EQ(headerStates([&] { model.updataChannelInfo({}); }), QList<int>({0})) << "an empty table";
  const QList<qvChannelData*> three = channels({"a", "b", "c"});
  EXPECT_EQ(headerStates([&] { model.updataChannelInfo(three); }), QList<int>({0}));
  // One signal per mark, even when the state stays the same: 1 of 3 rows gives 1, 2 of 3 gives 1
  // again, 3 of 3 gives 2.
  EXPECT_EQ(headerStates([&] {
              for (int r = 0; r < 3; ++r) EXPECT_TRUE(check(r, Qt::Checked));
            }),
            QList<int>({1, 1, 2}));
  EXPECT_EQ(headerStates([&] { check(1, Qt::Unchecked); }), QList<int>({1}));
  // Only 0 and 2 are marks; other values and roles change nothing.
  EXPECT_EQ(headerStates([&] { check(1, Qt::PartiallyChecked); }), QList<int>({1}));
  EXPECT_EQ(three[1]->getTableCheckState(), Qt::Unchecked);
  EXPECT_FALSE(proxy->setData(proxy->index(1, 0), Qt::Checked, Qt::EditRole));
  EXPECT_FALSE(model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(proxy->index(1, 0), QVariant(), Qt::CheckStateRole));
  EXPECT_EQ(three[1]->getTableCheckState(), Qt::Unchecked);

  // The header's own box checks every row without echoing its state back.
  EXPECT_TRUE(headerStates([&] { model.checkStateChange(Qt::Checked); }).isEmpty());
  for (qvChannelData* c : three) EXPECT_EQ(c->getTableCheckState(), Qt::Checked);
  model.checkStateChange(Qt::Unchecked);
  for (qvChannelData* c : three) EXPECT_EQ(c->getTableCheckState(), Qt::Unchecked);
}

TEST_F(ChannelTableModelTest, MarksStayWithTheChannelsAcrossRefills) {
  const QList<qvChannelData*> first = channels({"a", "b", "c"});
  const QList<qvChannelData*> second = channels({"d", "e"});
  model.updataChannelInfo(first);
  // Nothing is sorted yet, so proxy rows 0 and 2 are a and c. The marks live in the nodes, while
  // the header state is worked out from the rows shown: d and e give 0, the first three give 1
  // with two of three marked, and a with c alone give 2.
  check(0, Qt::Checked);
  check(2, Qt::Checked);
  EXPECT_EQ(headerStates([&] { model.updataChannelInfo(second); }), QList<int>({0}));
  EXPECT_EQ(headerStates([&] { model.updataChannelInfo(first); }), QList<int>({1}));
  EXPECT_EQ(proxy->rowCount(), 3);
  EXPECT_EQ(first[0]->getTableCheckState(), Qt::Checked);
  EXPECT_EQ(first[1]->getTableCheckState(), Qt::Unchecked);
  EXPECT_EQ(headerStates([&] { model.updataChannelInfo({first[0], first[2]}); }), QList<int>({2}))
      << "shown again, both checked";
}

TEST_F(ChannelTableModelTest, CellsAndFlags) {
  qvChannelData* c = channel(QStringLiteral("Door cam"));
  c->m_text2 = QStringLiteral("Lobby");
  c->m_text3 = QStringLiteral("NVR 1");
  c->m_online = true;
  c->m_recordState = 3;
  model.updataChannelInfo({c});
  EXPECT_EQ(column(0), QStringList({"1"}));
  const QModelIndex row = model.index(0, 0);
  EXPECT_EQ(row.data().userType(), QMetaType::Int);
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Lobby"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("NVR 1"));
  EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("Door cam"));
  for (int col = 4; col < 7; ++col) EXPECT_FALSE(model.index(0, col).data().isValid()) << col;
  EXPECT_EQ(model.index(0, 4).data(qvDevTableModel::kOnlineRole), QVariant(true));
  EXPECT_EQ(model.index(0, 5).data(qvDevTableModel::kRecordRole), QVariant(3));
  for (int col = 0; col < 7; ++col) {
    // 132 is Qt::AlignHCenter (4) plus Qt::AlignVCenter (128). The flags 45 are selectable 1, drag
    // enabled 4, drop enabled 8 and enabled 32; without 16 no cell is user-checkable.
    EXPECT_EQ(model.index(0, col).data(Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_EQ(int(model.flags(model.index(0, col))), 45);
  }
  EXPECT_EQ(int(model.flags(QModelIndex())), 0);
  EXPECT_FALSE(model.index(0, 7).isValid()) << "seven columns: the check column 7 is none of them";
  EXPECT_FALSE(model.index(1, 0).isValid());
  EXPECT_FALSE(model.index(0, 0, row).isValid());
  const QModelIndex kept = c->getTableModelIndex();
  EXPECT_EQ(kept.model(), &model) << "the node keeps the last table index made for it";
  EXPECT_EQ(kept.row(), 0);
  EXPECT_EQ(model.columnCount(), 7);
  EXPECT_EQ(model.headerData(-1, Qt::Horizontal).toString(), QString());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
  EXPECT_EQ(model.getChnByRow(0), c);
  EXPECT_EQ(model.getChnByRow(1), nullptr);
  EXPECT_EQ(qvDevTableModel::getProxySourceModel(proxy), &model);
  EXPECT_EQ(qvDevTableModel::getProxySourceModel(nullptr), nullptr);
  EXPECT_EQ(qvDevTableModel::getSourceIndex(proxy->index(0, 3)), model.index(0, 3));
  EXPECT_FALSE(qvDevTableModel::getSourceIndex(QModelIndex()).isValid());
}

TEST_F(ChannelTableModelTest, SortOrders) {
  Tester proxyTester(proxy, Tester::FailureReportingMode::Fatal);
  // This local list hides the fixture's names(), hence this->names() below. With the four words
  // put in front, cam 1 is row 5 and cam 11 is row 15.
  QStringList names;
  for (int i = 1; i <= 11; ++i) names << QStringLiteral("cam %1").arg(i);
  names = QStringList({"delta", "Bravo", "alpha", "charlie"}) + names;
  model.updataChannelInfo(channels(names));

  proxy->sort(3, Qt::AscendingOrder);
  QStringList expected = names;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  EXPECT_EQ(this->names(), expected);
  // Whatever the collation, a name sorts among its neighbours by letters.
  EXPECT_LT(expected.indexOf("alpha"), expected.indexOf("charlie"));
  EXPECT_LT(expected.indexOf("charlie"), expected.indexOf("delta"));

  // The row number sorts as a number: 10 after 9.
  proxy->sort(0, Qt::DescendingOrder);
  EXPECT_EQ(column(0).mid(0, 3), QStringList({"15", "14", "13"}));
  proxy->sort(0, Qt::AscendingOrder);
  EXPECT_EQ(column(0).mid(8, 3), QStringList({"9", "10", "11"}));

  // Columns without display data keep the model's order.
  for (int col : {4, 5, 6}) {
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      proxy->sort(col, order);
      EXPECT_EQ(this->names(), names) << col << " " << order;
    }
  }
}

TEST(TableViewSortProxyTest, CompareVariantByType) {
  // The string case expects false although a sorts before b: this function does not order text. -3
  // against 2 needs a signed comparison, and 2^40 against 2^40 + 1 needs one that keeps every bit,
  // since as floats the two would be equal.
  const struct {
    QVariant a, b;
    bool less;
  } cases[] = {
      {false, true, true},
      {true, false, false},
      {false, false, false},
      {-3, 2, true},
      {2u, 3u, true},
      {qint64(-5), qint64(-6), false},
      {quint64(1) << 40, (quint64(1) << 40) + 1, true},
      {1.5, 1.25, false},
      {0.5, 1.25, true},
      {QStringLiteral("a"), QStringLiteral("b"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TableViewSortProxy::compareVariant(c.a, c.b), c.less) << c.a.toString().toStdString();
}

TEST_F(ChannelTableModelTest, RefillsDeletesAndDestroyedNodesKeepTheModelSound) {
  Tester proxyTester(proxy, Tester::FailureReportingMode::Fatal);
  // Sorted by name the rows are a, b, c, d whatever the order in all, so row 0 checked below is a,
  // which is all[1], the channel deleted next.
  proxy->sort(3, Qt::AscendingOrder);
  const QList<qvChannelData*> all = channels({"c", "a", "b", "d"});
  model.updataChannelInfo(all);
  model.updataChannelInfo(all.mid(1));
  model.updataChannelInfo(all);
  check(0, Qt::Checked);

  model.delChnbydev(all[1]);
  EXPECT_EQ(names(), QStringList({"b", "c", "d"}));
  model.delChnbydev(all[1]);  // no longer shown: nothing
  EXPECT_EQ(model.rowCount(), 3);

  // A node the tree deletes leaves the table at once (and the header state
  // with it): no row ever points at a freed node.
  all[3]->setTableCheckState(Qt::Checked);
  // The mark on d was set on the node, past the model, and the spy starts after it, so the single
  // signal counted comes from the node's destruction. With b unchecked and d checked, that state
  // is partial.
  QSignalSpy header(&model, &qvDevTableModel::dataChangeToheader);
  // Resetting the owning pointer in place destroys c and leaves an empty slot, so the other nodes
  // stay where they are. all[0] dangles from then on and must not be used.
  const auto gone = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.get() == all[0]; });
  gone->reset();
  EXPECT_EQ(names(), QStringList({"b", "d"}));
  ASSERT_EQ(header.count(), 1);
  EXPECT_EQ(header.at(0).at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
  model.updataChannelInfo({});
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(ProcessChannelTableModel, OneInstanceWithAReplaceableProxy) {
  qvDevTableModel* model = qvDevTableModel::getDevTableModel();
  ASSERT_TRUE(model);
  EXPECT_EQ(qvDevTableModel::getDevTableModel(), model);
  // A QPointer turns null when its object is destroyed, so it shows that the second call deleted
  // the first proxy. Code that keeps a raw proxy pointer across such a call is left with a
  // dangling one.
  QPointer<QAbstractItemModel> first = model->getTableModel();
  QAbstractItemModel* second = model->getTableModel();
  EXPECT_TRUE(first.isNull()) << "the former proxy is replaced";
  EXPECT_EQ(model->sortProxy(), second);
  EXPECT_EQ(second->parent(), model);
  EXPECT_TRUE(static_cast<QSortFilterProxyModel*>(second)->dynamicSortFilter());
}

}  // namespace
