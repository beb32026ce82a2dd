/*
 * Looks the group tree model up afresh on each call and forwards to it, so nothing is cached here.
 * Without that model the changes do nothing and the queries answer with an empty list, false or
 * -1.
 */
#include "device/models/QVChannelRightTree.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "device/models/qvTreeModel.h"

qvTreeModel* QVChannelRightTree::tree() { return Model_ServiceLocator::service<qvTreeModel>(); }

void QVChannelRightTree::setItemDisable(bool disable) {
  if (qvTreeModel* model = tree()) model->SetItemDisable(disable);
}

void QVChannelRightTree::allChannelCheck() {
  if (qvTreeModel* model = tree()) model->AllChannelCheck();
}

QList<quint64> QVChannelRightTree::channelIds() const {
  qvTreeModel* model = tree();
  return model ? model->getmChannel().keys() : QList<quint64>();
}

bool QVChannelRightTree::setChannelMark(quint64 channelId, int state) {
  qvTreeModel* model = tree();
  qvChannelData* channel = model ? model->getChForID(channelId) : nullptr;
  if (!channel) return false;
  // The mark is stored on the channel first, so it holds even for a channel without a valid index;
  // setData follows only for one that has an index.
  channel->m_rightsCheckState = state;
  const QModelIndex index = model->indexFromObject(channel);
  if (index.isValid()) model->setData(index, state, qvTreeModel::UserRightsRole);
  return true;
}

int QVChannelRightTree::channelMark(quint64 channelId) const {
  qvTreeModel* model = tree();
  const qvChannelData* channel = model ? model->getChForID(channelId) : nullptr;
  return channel ? channel->m_rightsCheckState : -1;
}
