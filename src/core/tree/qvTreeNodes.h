// The nodes of the group tree: a base node, a group (also the group that
// every device has for its channels) and a channel of a group. A node's tree
// parent is its QObject parent, which owns it; the tree model keeps each
// node's index current. Main thread only.
#pragma once

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QVector>

#include "core/tree/qvTreeModelProxy.h"

class DeviceIteminfo;

class qvItemData : public QObject {
  Q_OBJECT

 public:
  enum ItemType { TopGroupItem = 1, GroupItem = 2, ChannelItem = 3, RootItem = 4 };

  explicit qvItemData(QObject* parent = nullptr);

  // The child list. The inserts make this node the child's QObject parent
  // and pass this node's refreshes on to it; the removals neither delete the
  // child nor change its parent (deleteAt deletes it).
  virtual void appendChild(qvItemData* child);
  // position 0 to childCount(), as searchInsertPos gives it.
  virtual void insertChild(qvItemData* child, int position);
  // Replaces the whole list (former children keep their QObject parent).
  virtual void insertChild(const QList<qvItemData*>& children);
  virtual bool removeOne(qvItemData* child);
  virtual bool removeAt(int position);
  virtual void deleteAt(int position);
  void removeLastChild();
  qvItemData* lastChild() const;
  int childCount() const { return m_children.size(); }
  qvItemData* childAt(int position) const;
  int indexOf(qvItemData* child) const { return m_children.indexOf(child); }
  qvItemData* getChilByID(quint64 id) const;
  const QList<qvItemData*>& children() const { return m_children; }
  // Where a new child goes so that the children of one item type stay
  // together and ordered: channels by order key, other nodes by name.
  int searchInsertPos(const qvItemData* newChild) const;

  void setModelIndex(const QModelIndex& index) { m_modelIndex = index; }
  QModelIndex getModelIndex() const { return m_modelIndex; }
  void setTableModelIndex(const QModelIndex& index) { m_tableModelIndex = index; }
  QModelIndex getTableModelIndex() const { return m_tableModelIndex; }
  virtual void setChildModelIndex(int position, const QModelIndex& index);

  int getTreeItemType() const { return m_itemType; }
  void setTreeItemType(int type) { m_itemType = type; }
  void setTreeItemName(const QString& name) { m_name = name; }
  void setTableCheckState(Qt::CheckState state) { m_tableCheckState = state; }
  Qt::CheckState getTableCheckState() const { return m_tableCheckState; }

  virtual QIcon icon(int role);
  virtual QString color() const;
  virtual QString itemName() const { return m_name; }
  // Whether the node matches a search of a tree proxy on its own.
  virtual bool compare(const QRegExp& expression, qvTreeModelProxy::rexType matchType) const;

  int m_itemType = TopGroupItem;
  QModelIndex m_modelIndex;
  QModelIndex m_tableModelIndex;
  quint64 m_ID = 0;  // TGroup ID of a group, TGroupChannel ID of a channel
  quint16 m_remotePlaybackMark = 0;
  quint16 m_localPlaybackMark = 0;
  quint16 m_picturePlaybackMark = 0;
  QString m_name = QStringLiteral("init_root");
  QString m_text2;
  QString m_text3;
  Qt::CheckState m_tableCheckState = Qt::Unchecked;
  int m_treeCheckState = Qt::Unchecked;
  QList<qvItemData*> m_children;
  quint64 m_orderKey = 0;
  int m_rightsCheckState = 0;
  int m_faceCheckState = 0;
  int m_alarmConfigCheckState = 0;
  qint64 m_alarmStrategyID = -1;
  int m_localRecordCheckState = 0;
  int m_localRecordStrategyID = -1;

 signals:
  void infoUpdated();

 public slots:
  // Refreshes this node and, through infoUpdated, its whole subtree.
  void updateInfo();
  // Has the tree model redraw this node (roles are not used).
  void updateMode(QVector<int> roles = {});

 protected:
  // True when the name holds a match of the expression (an empty expression
  // names every node).
  bool named(const QRegExp& expression) const;

 private:
  void adopt(qvItemData* child);
};

class qvGroupData : public qvItemData {
  Q_OBJECT

 public:
  // The group icon of the online state, whatever the node's status.
  static constexpr int kOnlineIconRole = 364;

  explicit qvGroupData(QObject* parent = nullptr);
  // Leaves the tree model's group map (by ID) when the node is a group.
  ~qvGroupData() override;

  QIcon icon(int role) override;
  QString color() const override;
  QString itemName() const override { return m_name; }
  bool compare(const QRegExp& expression, qvTreeModelProxy::rexType matchType) const override;

  // The copy of a group in the local-playback tree: ID, texts, status 0.
  void setLocalPbGropData(const qvGroupData* other);

  QIcon m_icon;
  QIcon m_icon2;
  QIcon m_icon3;
  QIcon m_icon4;
  int m_status = 1;        // 0 online, 1 offline, other values alarm
  quint64 m_parentID = 0;  // TGroup parentID, 0 without a parent group
};

// The channel node lives in its own file.
#include "core/tree/qvChannelData.h"
