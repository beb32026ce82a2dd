// The filter/sort proxy over the group tree: which rows each match type and
// search text keep, the cache between updates, the group texts it answers
// itself and its reversed text order.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QStandardItemModel>

#include "device/TreeFixture.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/models/qvTreeModel.h"

namespace {

QRegExp search(const char* text) { return QRegExp(QString::fromLatin1(text), Qt::CaseInsensitive, QRegExp::FixedString); }

TEST(TreeProxy, FilterByMatchTypeAndSearchText) {
  qvTreeModel model;
  qvtest::buildTree(model, qvtest::sampleGroups(), qvtest::sampleChannels());
  const struct {
    qvTreeModelProxy::rexType type;
    const char* text;
    QStringList visible;
  } cases[] = {
      // Group management: groups named by the text, with their ancestors.
      {qvTreeModelProxy::rexGroups, "lobby", {"All", "  Lobby", "    Lobby East"}},
      {qvTreeModelProxy::rexGroups, "east", {"All", "  Lobby", "    Lobby East"}},
      {qvTreeModelProxy::rexGroups, "", {"All", "  Garage", "  Lobby", "    Lobby East"}},
      {qvTreeModelProxy::rexGroups, "cam", {}},
      // Pickers: channels named by the text; every group under a parent.
      {qvTreeModelProxy::rexChannels, "",
       {"All", "  Garage", "    Gate cam", "  Lobby", "    Lobby East", "      Desk cam", "    Door cam", "    Hall cam"}},
      {qvTreeModelProxy::rexChannels, "gate", {"All", "  Garage", "    Gate cam", "  Lobby", "    Lobby East"}},
      // Names of groups and channels alike.
      {qvTreeModelProxy::rexName, "desk", {"All", "  Lobby", "    Lobby East", "      Desk cam"}},
      {qvTreeModelProxy::rexName, "hall", {"All", "  Lobby", "    Hall cam"}},
      // Channel-add source tree: everything but the top group itself, which
      // stays for its children.
      {qvTreeModelProxy::rexAddSource, "nothing",
       {"All", "  Garage", "    Gate cam", "  Lobby", "    Lobby East", "      Desk cam", "    Door cam", "    Hall cam"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " text " + c.text);
    qvTreeModelProxy proxy(false);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setRexType(c.type);
    proxy.setSourceModel(&model);
    proxy.setRegExp(search(c.text));
    proxy.update();
    EXPECT_EQ(qvtest::outline(proxy), c.visible);
  }
}

TEST(TreeProxy, SearchTakesEffectWithTheNextUpdate) {
  qvTreeModel model;
  qvtest::buildTree(model, qvtest::sampleGroups(), qvtest::sampleChannels());
  qvTreeModelProxy proxy(false);
  proxy.setSourceModel(&model);  // match type 2 from construction
  EXPECT_EQ(proxy.getRexType(), qvTreeModelProxy::rexGroups);
  // Before the first update each row is judged by its own answer alone.
  EXPECT_EQ(qvtest::outline(proxy), (QStringList{"All", "  Garage", "  Lobby", "    Lobby East"}));
  proxy.setRegExp(search("east"));
  EXPECT_EQ(qvtest::outline(proxy).size(), 4) << "the old matches hold until update";
  proxy.update();
  EXPECT_EQ(qvtest::outline(proxy), (QStringList{"All", "  Lobby", "    Lobby East"}));
}

TEST(TreeProxy, GroupTextsAndSortOrder) {
  qvTreeModel model;
  qvtest::buildTree(model, qvtest::sampleGroups(), qvtest::sampleChannels());
  qvTreeModelProxy plain(false);
  plain.setRexType(qvTreeModelProxy::rexChannels);
  plain.setSourceModel(&model);
  plain.update();
  const QModelIndex lobby = plain.index(1, 0, plain.index(0, 0));
  EXPECT_EQ(plain.data(lobby, Qt::DisplayRole).toString(), QStringLiteral("Lobby"));
  EXPECT_EQ(plain.data(lobby, Qt::ToolTipRole).toString(), QString()) << "groups show no tool tip";
  const QModelIndex door = plain.index(1, 0, lobby);
  EXPECT_EQ(plain.data(door, Qt::ToolTipRole).toString(), QStringLiteral("Door cam"));

  qvTreeModelProxy keep(true);
  keep.setRexType(qvTreeModelProxy::rexChannels);
  keep.setSourceModel(&model);
  EXPECT_EQ(keep.data(keep.index(1, 0, keep.index(0, 0)), Qt::ToolTipRole).toString(), QStringLiteral("Lobby"));

  // The views sort in the header's default descending order, which the
  // reversed text rule turns into ascending names.
  plain.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(qvtest::outline(plain), (QStringList{"All", "  Garage", "    Gate cam", "  Lobby", "    Door cam",
                                                 "    Hall cam", "    Lobby East", "      Desk cam"}));
}

// lessThan on display values: times by time, texts reversed and case-sensitive.
class ExposedProxy : public qvTreeModelProxy {
 public:
  ExposedProxy() : qvTreeModelProxy(false) {}
  using qvTreeModelProxy::lessThan;
};

TEST(TreeProxy, LessThanTable) {
  QStandardItemModel source;
  const QDateTime early(QDate(2024, 1, 1), QTime(8, 0));
  const QDateTime late(QDate(2024, 1, 1), QTime(9, 0));
  const QVariant values[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B"), early, late};
  for (const QVariant& value : values) {
    auto* item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    source.appendRow(item);
  }
  ExposedProxy proxy;
  proxy.setSourceModel(&source);
  const auto row = [&](int r) { return source.index(r, 0); };
  const struct {
    int left, right;
    bool less;
  } cases[] = {{0, 1, false}, {1, 0, true}, {0, 0, false}, {2, 0, false}, {0, 2, true}, {3, 4, true}, {4, 3, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(proxy.lessThan(row(c.left), row(c.right)), c.less)
        << values[c.left].toString().toStdString() << " vs " << values[c.right].toString().toStdString();
  }
}

TEST(TreeProxy, RowsWithoutASourceOrNodeAreRefused) {
  qvTreeModelProxy proxy(false);
  EXPECT_EQ(proxy.rowCount(), 0);
  QStandardItemModel other;  // not a group tree
  other.appendRow(new QStandardItem(QStringLiteral("x")));
  proxy.setSourceModel(&other);
  EXPECT_EQ(proxy.rowCount(), 0);
}

}  // namespace
