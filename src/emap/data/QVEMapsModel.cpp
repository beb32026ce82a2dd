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
  for (auto pair = m_pairs.cbegin(); pair != m_pairs.cend(); ++pair) showMark(pair.key());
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
  for (const std::unique_ptr<QVEmapObject>& object : objects) {
    if (object->isHotSpot()) showMark(object->ChannelID);
  }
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
  showMark(channelId);
}

bool QVEMapsModel::removeChannelInEmapPair(quint64 channelId, quint64 mapId) {
  if (mapId == kAllMaps) {
    m_pairs.remove(channelId);
    showMark(channelId);
    return false;
  }
  auto pair = m_pairs.find(channelId);
  if (pair == m_pairs.end()) return true;
  pair->removeOne(mapId);
  if (pair->isEmpty()) m_pairs.erase(pair);
  showMark(channelId);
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
  for (quint64 channelId : qAsConst(offMaps)) showMark(channelId);
  return offMaps;
}

void QVEMapsModel::showMark(quint64 channelId) {
  auto* lookup = Model_ServiceLocator::service<QVGroupTreeLookupApi>();
  qvChannelData* channel = lookup ? lookup->getChForID(channelId) : nullptr;
  if (!channel) return;
  const bool onMap = m_pairs.contains(channelId);
  if (channel->m_onMap == onMap) return;
  channel->m_onMap = onMap;
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) tree->nodeChanged(tree->indexOfNode(channel));
}
