// The group tree, device list and live-view rights as the live-view extras'
// widget tests see them, installed in the service registry while the scope
// lives: a real tree of nodes (a top group holding device groups of
// channels) whose model hands out the indexes the trees drag, the lookups
// the editor asks, devices of a vendor type, and rights refused per channel.
#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class DeviceIteminfo;
class QMimeData;
class qvChannelData;
class qvGroupData;
class qvItemData;

namespace extrastest {

class TestTree;
class TestDevices;
class TestRights;

class TreeScope {
 public:
  TreeScope();
  ~TreeScope();
  TreeScope(const TreeScope&) = delete;
  TreeScope& operator=(const TreeScope&) = delete;

  // A group below the top group with a device of the vendor type (none with
  // vendor -1) and channels named "<group> <n>" from 1, TGroupChannel IDs
  // from firstId on.
  qvGroupData* addGroup(const QString& name, int channels, quint64 firstId, int vendor = 0);
  // Channel n (from 0) of a group.
  qvChannelData* channel(qvGroupData* group, int n) const;
  // The channel of an ID, as the editor and the dialog find it.
  qvChannelData* channelById(quint64 id) const;
  // The drag data of a node as the task dialog's tree writes it, and its
  // model index.
  QMimeData* dragOf(qvItemData* node) const;
  QModelIndex indexOf(qvItemData* node) const;
  // The live-view right refused on the channel.
  void refuse(qvChannelData* channel);
  // The channel's node removed from the lookups (deleted since a view was
  // stored).
  void forget(qvChannelData* channel);

 private:
  std::shared_ptr<TestTree> m_tree;
  std::shared_ptr<TestDevices> m_devices;
  std::shared_ptr<TestRights> m_rights;
};

}  // namespace extrastest
