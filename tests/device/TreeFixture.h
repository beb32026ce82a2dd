// A small group tree for the tree model and proxy tests:
//   All (top group, ID 1)
//     Garage (7): Gate cam (22)
//     Lobby (5): Lobby East (8) with Desk cam (23); Door cam (20), Hall cam (21)
//   plus a group whose parent is missing (9, "Orphan") and a channel of a
//   missing group (24).
#pragma once

#include <QList>
#include <QStringList>

#include "device/models/QVGroupRows.h"

class QAbstractItemModel;
class QModelIndex;
class QString;
class qvTreeModel;
class qvTreeModelProxy;

namespace qvtest {

QList<QVGroupRow> sampleGroups();
QList<QVChannelRow> sampleChannels();
// Feeds the rows to the model and builds its tree as the start-up does.
void buildTree(qvTreeModel& model, const QList<QVGroupRow>& groups, const QList<QVChannelRow>& channels);
// The sample tree built into model, behind proxy as the channel pickers
// filter it (match type 1: the groups and their channels).
void buildFilteredTree(qvTreeModel& model, qvTreeModelProxy& proxy);
// The index of the first row of the model that shows text, at any depth;
// invalid when none does.
QModelIndex findRow(const QAbstractItemModel& model, const QString& text);
// Every row's display text, depth first ("  " per level).
QStringList outline(const QAbstractItemModel& model);

}  // namespace qvtest
