// The nodes of the group tree that the device table writes: a base node, a
// group (also the group that every device has for its channels) and a
// channel of a group. Here are the fields their table rows carry; the tree
// behaviour (children, icons, check marks) builds on them.
#pragma once

#include <QObject>
#include <QString>

class qvItemData : public QObject {
  Q_OBJECT

 public:
  explicit qvItemData(QObject* parent = nullptr);

  virtual QString itemName() const { return m_name; }
  void setTreeItemName(const QString& name) { m_name = name; }
  int getTreeItemType() const { return m_itemType; }
  void setTreeItemType(int type) { m_itemType = type; }

  int m_itemType = 1;  // 1 top group, 2 group, 3 channel, 4 the model's root
  quint64 m_ID = 0;    // TGroup ID of a group, TGroupChannel ID of a channel
  QString m_name = QStringLiteral("init_root");
};

class qvGroupData : public qvItemData {
  Q_OBJECT

 public:
  explicit qvGroupData(QObject* parent = nullptr);

  int m_status = 1;        // 0 online, 1 offline, other values alarm
  quint64 m_parentID = 0;  // TGroup parentID, 0 without a parent group
};

class qvChannelData : public qvItemData {
  Q_OBJECT

 public:
  explicit qvChannelData(QObject* parent = nullptr);

  quint64 m_groupID = 0;
  quint64 m_deviceID = 0;
  quint64 m_no = 0;          // channel number on the device
  quint64 m_streamType = 0;  // 0 main, 1 sub, 2 mobile stream
  qint32 m_reserve2 = 0;     // non-zero marks a dome camera

  // A device-reported state for the channel's live view: 0 online, 3
  // asleep, 2 offline (or the device's connection state 0 to 2).
  void syncStatusWithDevice(int state) { m_previewStatus = state; }
  // The channel's offline state and its record state.
  void synChnAndRecordStatus(int state, int recordState) {
    m_chnStatus = state;
    m_recordState = recordState;
  }
  int m_previewStatus = 2;
  int m_chnStatus = 2;
  int m_recordState = 0;
};
