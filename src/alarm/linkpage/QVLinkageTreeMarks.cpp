/*
 * Finds the ticked channels of the group tree and turns them into copy targets, and resets the
 * marks. Both walks start at the root's top-group children and ignore its other children.
 * Collected channels go through a map keyed by ID, which gives the ascending order and one target
 * for a channel found at several nodes.
 */
#include "alarm/linkpage/QVLinkageTreeMarks.h"

#include <QMap>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"

namespace {

// Descends through every node that isn't a channel, whatever that node's own mark, so a ticked
// channel counts even in a group that isn't ticked.
void linkMarksCollect(const qvItemData* node, QMap<quint64, const qvChannelData*>& out) {
  for (const qvItemData* child : node->children()) {
    if (child->getTreeItemType() == qvItemData::ChannelItem) {
      if (child->m_alarmConfigCheckState == QVLinkageTreeMarks::kTicked)
        if (auto* channel = qobject_cast<const qvChannelData*>(child)) out.insert(channel->m_ID, channel);
    } else {
      linkMarksCollect(child, out);
    }
  }
}

}  // namespace

QVLinkageTarget QVLinkageTreeMarks::targetOf(const qvChannelData& channel) {
  QVLinkageTarget target;
  target.channelId = channel.m_ID;
  const DeviceIteminfo* device = channel.getDevice();
  // Without a device or its parameter wrap both flags keep their default, false.
  if (const QVDevParamWrap* caps = device ? device->m_paramWrap : nullptr) {
    target.alarmInputs = caps->isSupportIOAlarm();
    target.pir = caps->isSupportPir();
  }
  return target;
}

QList<QVLinkageTarget> QVLinkageTreeMarks::tickedChannels(const QVTreeModelBase& tree) {
  QMap<quint64, const qvChannelData*> ticked;
  if (const qvItemData* root = tree.getRoot())
    for (const qvItemData* top : root->children())
      if (top->getTreeItemType() == qvItemData::TopGroupItem) linkMarksCollect(top, ticked);
  QList<QVLinkageTarget> out;
  for (const qvChannelData* channel : qAsConst(ticked)) out << targetOf(*channel);
  return out;
}

// Writes 0 to the top groups only and relies on the model's setData() to pass it down to the nodes
// below.
void QVLinkageTreeMarks::clear(QVTreeModelBase& tree) {
  const qvItemData* root = tree.getRoot();
  if (!root) return;
  for (const qvItemData* top : root->children())
    if (top->getTreeItemType() == qvItemData::TopGroupItem) tree.setData(top->getModelIndex(), 0, kCheckRole);
}
