// A LAN search on the application side: one object from the start of a
// search to its stop, whose results reach the receiver as events 1001 (one
// per device found, then one without text at the end). Created, started,
// stopped and deleted by devBase::searchDev / searchDevStop under
// s_searchMutex; result callbacks take the same mutex, so they wait while a
// start is in progress and find nothing once the search was stopped.
#pragma once

#include <mutex>
#include <QObject>
#include <map>

#include "wrapper/qt/devRecords.h"

class searchBase : public QObject {
  Q_OBJECT

 public:
  explicit searchBase(const _Search_Params_& params);

  virtual void searchStart(const char* json) = 0;
  virtual int modefyDev(const char* json) = 0;
  virtual int searchStop() = 0;
  // Posts event 1001 with the text (null at the end) and the search's context.
  virtual void searchDevs(const char* json);

  // The user pointer the back end's results carry: a number of this search
  // alone, so results of a search that was stopped never reach a later
  // search object at the same address.
  void* searchToken() const { return reinterpret_cast<void*>(m_token); }

  // Live searches (value 1), and the mutex of every search's start, modify,
  // stop, delete and result.
  static std::map<searchBase*, int> s_searchMaps;
  static std::mutex s_searchMutex;
  // The live search whose token this is, or null; under s_searchMutex.
  static searchBase* findByToken(void* token);

 protected:
  const VendorType m_searchVendor;
  QObject* const m_searchReceiver;
  void* const m_searchContext;
  const char* const m_searchJson;  // not owned

 private:
  const quintptr m_token;
};

class qvDevSearch : public searchBase {
  Q_OBJECT

 public:
  using searchBase::searchBase;

  void searchStart(const char* json) override;
  int modefyDev(const char* json) override;
  // The maker's search (vendor 0) has no stop: it ends by itself (-1).
  int searchStop() override;

  // Result callback of the back end: one call per device, null at the end.
  static void SearchDevCallback(const char* json, void* user);
};
