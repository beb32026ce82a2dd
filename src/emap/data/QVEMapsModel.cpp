#include "emap/data/QVEMapsModel.h"

#include <QSet>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"

QVEMapsModel::QVEMapsModel(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {}

QVEMapsModel::~QVEMapsModel() = default;

void QVEMapsModel::init(QObject* receiver) {
  // Fresh lists: a load still running for an earlier call keeps its own.
  m_loadedMaps = std::make_shared<QVEmapList>();
  m_loadedObjects = std::make_shared<QVEmapObjectList>();
  // Posted in this order, so the maps (1048) are read before the hot spots
  // (1049), the last event of the start-up load.
  QVEmapTable(m_db).getEmaps(m_loadedMaps, receiver);
  QVEmapObjectTable(m_db).getALlEmapObjects(m_loadedObjects, receiver);
}

void QVEMapsModel::createList() {
  if (!m_loadedMaps) return;
  for (std::unique_ptr<QVEmap>& loaded : *m_loadedMaps) {
    QVEmap* map = loaded.release();
    map->setParent(this);
    m_maps.append(map);
  }
  m_loadedMaps.reset();
}

void QVEMapsModel::initChMap() {
  if (!m_loadedObjects) return;
  QSet<quint64> maps;
  for (const QVEmap* map : qAsConst(m_maps)) maps.insert(map->ID);
  for (const std::unique_ptr<QVEmapObject>& object : qAsConst(*m_loadedObjects)) {
    // A hot spot left behind by a map deleted without its objects (files
    // of older versions) puts its channel on no map.
    if (object->isHotSpot() && maps.contains(object->EmapID)) m_pairs[object->ChannelID].append(object->EmapID);
  }
  m_loadedObjects.reset();
  showMarks(m_pairs.keys());
}

bool QVEMapsModel::addEmap(QVEmap* map) {
  if (!map || !QVEmapTable(m_db).addEmapForPath(map)) return false;
  map->setParent(this);
  m_maps.append(map);
  return true;
}

bool QVEMapsModel::modifyEmap(QVEmap* map) {
  if (!map) return false;
  QVEmap* listed = getEmapForID(map->ID);
  if (!listed || !QVEmapTable(m_db).modifyEmap(*map)) return false;
  if (listed != map) *listed = *map;
  return true;
}

bool QVEMapsModel::removeEMap(QVEmap* map) {
  if (!map || !m_maps.contains(map)) return false;
  const quint64 mapId = map->ID;
  // The channels of the map's hot spots as stored, besides those the pairs
  // hold: a hot spot placed without a pair still loses its mark.
  QVEmapObjectList objects;
  QVEmapObjectTable(m_db).getEmapObjectsByEmapID(mapId, objects);
  removeChannelInEmapPairByEmap(mapId);
  QList<quint64> stored;
  for (const std::unique_ptr<QVEmapObject>& object : objects) {
    if (object->isHotSpot()) stored << object->ChannelID;
  }
  showMarks(stored);
  m_maps.removeOne(map);
  map->deleteLater();  // a caller may still hold it while the call unwinds
  QVEmapTable(m_db).deleteEmap(mapId);
  return true;
}

QVEmap* QVEMapsModel::getEmapForID(quint64 id) const {
  for (QVEmap* map : m_maps) {
    if (map->ID == id) return map;
  }
  return nullptr;
}

bool QVEMapsModel::checkEmapNameDul(const QString& name) const {
  for (const QVEmap* map : m_maps) {
    if (map->Name == name) return true;
  }
  return false;
}

bool QVEMapsModel::checkEmapIdIsValid(quint64 id) const { return id == kAllMaps || getEmapForID(id) != nullptr; }

void QVEMapsModel::addChannelInEmapPair(quint64 channelId, quint64 mapId) {
  m_pairs[channelId].append(mapId);
  showMarks({channelId});
}

bool QVEMapsModel::removeChannelInEmapPair(quint64 channelId, quint64 mapId) {
  if (mapId == kAllMaps) {
    m_pairs.remove(channelId);
    showMarks({channelId});
    return false;
  }
  auto pair = m_pairs.find(channelId);
  if (pair == m_pairs.end()) return true;
  pair->removeOne(mapId);
  if (pair->isEmpty()) m_pairs.erase(pair);
  showMarks({channelId});
  return !m_pairs.contains(channelId);
}

QList<quint64> QVEMapsModel::removeChannelInEmapPairByEmap(quint64 mapId) {
  QList<quint64> offMaps;
  for (auto pair = m_pairs.begin(); pair != m_pairs.end();) {
    if (pair->removeAll(mapId) == 0) {
      ++pair;
      continue;
    }
    const quint64 channelId = pair.key();
    if (pair->isEmpty()) {
      pair = m_pairs.erase(pair);
      offMaps.append(channelId);
    } else {
      ++pair;
    }
  }
  showMarks(offMaps);
  return offMaps;
}

void QVEMapsModel::showMarks(const QList<quint64>& channelIds) {
  auto* lookup = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  if (!lookup) return;
  QList<const qvItemData*> changed;
  for (quint64 channelId : channelIds) {
    qvChannelData* channel = lookup->getChForID(channelId);
    const bool onMap = m_pairs.contains(channelId);
    if (!channel || channel->m_onMap == onMap) continue;
    channel->m_onMap = onMap;
    changed << channel;
  }
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (tree && !changed.isEmpty()) tree->nodesChanged(changed);
}
