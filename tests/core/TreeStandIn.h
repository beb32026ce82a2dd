// The group tree as the core's tests see it, registered in its place: it
// records the registry's start-up calls into a call list (when given one)
// and posts its loads' events as the database thread would; it holds the
// channels handed to it and counts what the device objects change.
#pragma once

#include <QList>
#include <QStringList>

#include "core/tree/QVTreeModelBase.h"

namespace qvtest {

class TreeStandIn : public QVTreeModelBase {
 public:
  explicit TreeStandIn(QObject* parent = nullptr, QStringList* calls = nullptr)
      : QVTreeModelBase(parent), m_calls(calls) {}
  ~TreeStandIn() override;

  QModelIndex index(int, int, const QModelIndex&) const override { return {}; }
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex&) const override { return 0; }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  qvItemData* getRoot() const override { return nullptr; }
  qvItemData* objectPointFromIndex(const QModelIndex&) const override { return nullptr; }

  // The start-up loads: groups (event 1031) and channels (1032, failed).
  void InitData(QObject* receiver) override;
  void copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) override;
  void copyChannelData() override;
  void initTreeForRecordStategyIDs(const QList<QVChannelRecordPlan>& plans) override;
  void initModel() override;

  void updateChStates(DeviceIteminfo*, int chNo, bool online, int type) override;
  void updateChStatesForRealDev(DeviceIteminfo*, int, bool) override { ++realDevUpdates; }
  void updateGrpIconStatusForDev(DeviceIteminfo*) override { ++groupIconUpdates; }
  void openPreviewForChLogin(DeviceIteminfo*) override { ++previewReopens; }
  void getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const override;
  QMap<int, bool> updateChannels(quint64 deviceId, int count) override;
  bool addChannel(qvChannelData* channel, bool writeTable) override;

  // The held channels of a device, ordered by number.
  QList<qvChannelData*> channelsOf(quint64 deviceId) const;

  QList<qvChannelData*> channels;  // owned
  QList<QVChannelRecordPlan> plansTaken;
  bool refuseChannels = false;
  int offlineUpdates = 0;  // updateChStates(..., -1, false, ...)
  int onlineUpdates = 0;   // updateChStates(..., -1, true, ...)
  int chStateUpdates = 0;  // for one channel
  int realDevUpdates = 0;
  int groupIconUpdates = 0;
  int previewReopens = 0;

 private:
  void record(const QString& call);
  QStringList* m_calls;
};

}  // namespace qvtest
