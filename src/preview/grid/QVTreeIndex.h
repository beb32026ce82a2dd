// The index of a node in the group tree model, found by walking the model
// (the live view sees the model only through the core's interface).
#pragma once

#include <QModelIndex>

class qvItemData;
class QVTreeModelBase;

QModelIndex treeIndexOf(const QVTreeModelBase& model, const qvItemData* node);
