/*
 * Runs device searches from start to stop and turns each result into an event posted to the
 * receiver. The devBase functions own the search objects: they enter one in a map, start it, and
 * later remove, stop and delete it. The back end is given a number, not the object's address; its
 * callback looks that number up in the map and posts through the object found. One mutex guards
 * the map on all these paths.
 */
#include <mutex>

#include "events/CustomEvents.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/searchBase.h"

std::map<searchBase*, int> searchBase::s_searchMaps;
std::mutex searchBase::s_searchMutex;

searchBase::searchBase(const _Search_Params_& params)
    : m_searchVendor(params.vendor),
      m_searchReceiver(params.receiver),
      m_searchContext(params.context),
      m_searchJson(params.json),
      m_token(qvNextRegistryToken()) {}

void searchBase::searchDevs(const char* json) {
  if (m_searchReceiver != nullptr)
    qvPostEvent(m_searchReceiver, new QDevDataEvent(EVT_DEV_SEARCH_RESULT, json, m_searchContext));
}

searchBase* searchBase::findByToken(void* token) {
  for (const auto& entry : s_searchMaps)
    if (entry.first->searchToken() == token) return entry.first;
  return nullptr;
}

void qvDevSearch::searchStart(const char* json) {
  qt_search_device(m_searchVendor, json, &qvDevSearch::SearchDevCallback, searchToken());
}

int qvDevSearch::modefyDev(const char* json) { return qt_modify_device(m_searchVendor, json); }

int qvDevSearch::searchStop() { return qt_search_device_stop(m_searchVendor); }

void qvDevSearch::SearchDevCallback(const char* json, void* user) {
  std::lock_guard<std::mutex> lock(s_searchMutex);
  if (searchBase* search = findByToken(user)) search->searchDevs(json);
}

// ---- The owners of the search objects ---------------------------------------------

searchBase* devBase::searchDev(const _Search_Params_* params) {
  if (params == nullptr) return nullptr;
  auto* search = new qvDevSearch(*params);
  // Held across the start: a result that comes before it returns waits.
  std::lock_guard<std::mutex> lock(searchBase::s_searchMutex);
  // Entered before the start, because the callback drops a result whose number belongs to no
  // object in the map.
  searchBase::s_searchMaps[search] = 1;
  search->searchStart(params->json);
  return search;
}

int devBase::modifyDev(void* search, const char* json) {
  std::lock_guard<std::mutex> lock(searchBase::s_searchMutex);
  // The handle is only compared as a key until it is found, so one whose search was stopped gives
  // -1 without being dereferenced.
  const auto it = searchBase::s_searchMaps.find(static_cast<searchBase*>(search));
  if (it == searchBase::s_searchMaps.end() || it->second != 1) return -1;
  return it->first->modefyDev(json);
}

void devBase::searchDevStop(void** search) {
  if (search == nullptr || *search == nullptr) return;
  auto* object = static_cast<searchBase*>(*search);
  std::lock_guard<std::mutex> lock(searchBase::s_searchMutex);
  *search = nullptr;
  // A search stopped before is not touched again.
  if (searchBase::s_searchMaps.erase(object) == 0) return;
  object->searchStop();
  delete object;
}
