/*
 * Supplies fixed group and channel rows, builds a tree model from them without a database, and
 * reads a model back as text. The builders set the rows first, then copy groups, then channels,
 * and build the tree last. findRow and outline need only the general model interface, so they work
 * on the model and on its proxy alike.
 */
#include "TreeFixture.h"

#include <QAbstractItemModel>

#include "core/tree/qvTreeModelProxy.h"
#include "device/models/qvTreeModel.h"

namespace qvtest {

// Each row is ID, parent ID and name: {8, 5, "Lobby East"} lies below Lobby.
QList<QVGroupRow> sampleGroups() {
  return {{1, 0, QStringLiteral("All")},   {5, 1, QStringLiteral("Lobby")},  {7, 1, QStringLiteral("Garage")},
          {8, 5, QStringLiteral("Lobby East")}, {9, 42, QStringLiteral("Orphan")}};
}

QList<QVChannelRow> sampleChannels() {
  QList<QVChannelRow> rows;
  const struct {
    quint64 id;
    const char* name;
    quint64 group;
    quint64 no;
  } channels[] = {{20, "Door cam", 5, 0}, {21, "Hall cam", 5, 1}, {22, "Gate cam", 7, 0},
                  {23, "Desk cam", 8, 0}, {24, "Lost cam", 42, 0}};
  for (const auto& c : channels) {
    QVChannelRow row;
    row.id = c.id;
    row.name = QString::fromLatin1(c.name);
    row.groupId = c.group;
    // Derived from the group, so channels of one group share a device: Door cam and Hall cam both
    // get 105.
    row.deviceId = 100 + c.group;
    row.no = c.no;
    row.streamType = 1;
    rows.append(row);
  }
  return rows;
}

void buildTree(qvTreeModel& model, const QList<QVGroupRow>& groups, const QList<QVChannelRow>& channels) {
  model.setLoadedRows(groups, channels);
  model.copyGroupData(model.groupMap(), true);
  model.copyChannelData();
  model.initModel();
}

void buildFilteredTree(qvTreeModel& model, qvTreeModelProxy& proxy) {
  buildTree(model, sampleGroups(), sampleChannels());
  proxy.setSourceModel(&model);
  proxy.setRexType(qvTreeModelProxy::rexChannels);
  proxy.update();
}

QModelIndex findRow(const QAbstractItemModel& model, const QString& text) {
  // The search starts at the first top row and stops at one hit; value(0) turns an empty result
  // into an invalid index.
  return model.match(model.index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

namespace {
void walk(const QAbstractItemModel& model, const QModelIndex& parent, int depth, QStringList& out) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    // Two spaces per level: a row at depth 2 is indented by four.
    out << QString(depth * 2, QLatin1Char(' ')) + model.data(index).toString();
    walk(model, index, depth + 1, out);
  }
}
}  // namespace

QStringList outline(const QAbstractItemModel& model) {
  QStringList out;
  walk(model, QModelIndex(), 0, out);
  return out;
}

}  // namespace qvtest
