// The e-map model, one per process in account login (the service registry
// makes it; pages reach it as service<QVEMapsModel>()): the list of maps,
// which it owns as its children, and the channel-in-map pairs, which say for
// each group channel on which maps it has hot spots (one entry per hot spot,
// so a map may stand twice). The pairs decide the on-map mark of a channel
// in the group tree: every change of a channel's pairs sets or clears its
// mark and redraws its row, so a channel stays marked while it lies on any
// map. Main thread only; the start-up load fills its lists on the database
// thread between init and the events 1048 and 1049.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>

#include "core/services/QVServiceApis.h"
#include "emap/data/QVEmapRecords.h"

class DataBaseWrap;

class QVEMapsModel : public QObject, public QVEmapApi {
  Q_OBJECT

 public:
  // The map ID of removeChannelInEmapPair that drops every pair of a
  // channel (a channel deleted from the group tree).
  static constexpr quint64 kAllMaps = ~quint64(0);

  // db null: the process-wide database.
  explicit QVEMapsModel(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~QVEMapsModel() override;

  // ---- Start-up, called by the service registry ----------------------------
  // Posts the loads of all maps (event 1048, operation 3) and then of all
  // hot spots (event 1049, operation 3) to the receiver.
  void init(QObject* receiver) override;
  // On 1048: the loaded maps become the map list.
  void createList() override;
  // On 1049: the loaded hot spots of the listed maps become the pairs, and
  // their channels are marked in the tree. The hot spots are not kept.
  void initChMap() override;

  // ---- Maps ------------------------------------------------------------------
  QList<QVEmap*> toList() const { return m_maps; }
  // Stores Name and Path and, on success, takes the very record over (its
  // ID is the new row id); on failure the record stays the caller's.
  bool addEmap(QVEmap* map);
  // Writes the given record under its ID and copies it into the list's
  // record of that ID; false when no listed map has the ID or the write
  // failed (the list's record unchanged).
  bool modifyEmap(QVEmap* map);
  // Removes a listed map: its pairs go, the marks of its channels follow
  // what remains, the record leaves the list (deleted later) and the map is
  // deleted in the database with its objects and the regions that open it.
  // False when the record is not in the list.
  bool removeEMap(QVEmap* map);
  QVEmap* getEmapForID(quint64 id) const;
  // Whether a listed map has exactly this name (case-sensitive, untrimmed).
  bool checkEmapNameDul(const QString& name) const;
  // True for kAllMaps (no map) and for the ID of a listed map.
  bool checkEmapIdIsValid(quint64 id) const;

  // ---- Channel-in-map pairs --------------------------------------------------
  // One more hot spot of the channel on the map (duplicates kept).
  void addChannelInEmapPair(quint64 channelId, quint64 mapId);
  // One hot spot of the channel on the map is gone: only that map's first
  // entry leaves. True when the channel is on no map afterwards (also when
  // it had no entry). kAllMaps drops the channel's entry whatever it holds
  // and answers false.
  bool removeChannelInEmapPair(quint64 channelId, quint64 mapId);
  // The map is gone: every entry of it leaves; the channels that are on no
  // map afterwards, in increasing order.
  QList<quint64> removeChannelInEmapPairByEmap(quint64 mapId);
  // The maps of the channel's hot spots, in the order they were added.
  QList<quint64> mapsOfChannel(quint64 channelId) const { return m_pairs.value(channelId); }
  bool isChannelOnMap(quint64 channelId) const { return m_pairs.contains(channelId); }

 private:
  // The channels' tree nodes take the marks their pairs give; the rows
  // whose mark changed are redrawn together.
  void showMarks(const QList<quint64>& channelIds);

  DataBaseWrap* m_db;
  QList<QVEmap*> m_maps;  // children of the model
  std::shared_ptr<QVEmapList> m_loadedMaps;
  std::shared_ptr<QVEmapObjectList> m_loadedObjects;
  // Channel ID -> map IDs; a channel on no map has no entry.
  QMap<quint64, QList<quint64>> m_pairs;
};
