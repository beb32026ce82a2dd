/*
 * Forwards the record schedule page's requests to the group tree model. The model is looked up
 * again on each call and no pointer is kept, so when the locator has none, changes are dropped and
 * lookups return null or an empty list.
 */
#include "device/models/QVLocalRecordTree.h"

#include "core/services/Model_ServiceLocator.h"
#include "device/models/qvTreeModel.h"

qvTreeModel* QVLocalRecordTree::tree() { return Model_ServiceLocator::service<qvTreeModel>(); }

void QVLocalRecordTree::showStrategy(quint64 strategyId) {
  if (qvTreeModel* model = tree()) model->updateTreeForLocalRecordStategyID(strategyId);
}

void QVLocalRecordTree::releaseStrategy(quint64 strategyId) {
  if (qvTreeModel* model = tree()) model->delTreeForLocalRecordStategyID(strategyId);
}

void QVLocalRecordTree::applyStrategy(QList<quint64>& leaving, QMap<quint64, qvChannelData*>& holding) {
  if (qvTreeModel* model = tree()) model->SaveCurRecordStategy(leaving, holding);
}

void QVLocalRecordTree::followRights() {
  if (qvTreeModel* model = tree()) model->AddOrDelChnForPermission();
}

qvChannelData* QVLocalRecordTree::channel(quint64 channelId) const {
  qvTreeModel* model = tree();
  return model ? model->getChForID(channelId) : nullptr;
}

// The values come from a map keyed by channel ID, so the list is in ascending ID order; it holds
// the model's own nodes.
QList<qvChannelData*> QVLocalRecordTree::channels() const {
  qvTreeModel* model = tree();
  return model ? model->getmChannel().values() : QList<qvChannelData*>();
}
