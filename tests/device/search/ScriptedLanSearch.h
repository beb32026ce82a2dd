// A LAN search that answers from the test's script: it records every search
// started and stopped and every network change handed to it, and posts
// result events to the receiver as the wrapper does (event 1001 with the
// search's context, one per device, then one without text at the end).
// Installed in the service registry for its lifetime.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "device/search/QVLanSearchApi.h"

namespace qvtest {

class ScriptedLanSearch : public QVLanSearchApi {
 public:
  struct Search {
    QByteArray request;
    QPointer<QObject> receiver;
    void* context = nullptr;
    void* handle = nullptr;
    bool stopped = false;
  };
  struct Change {
    void* search = nullptr;
    QByteArray request;
  };

  void* startSearch(const QByteArray& request, QObject* receiver, void* context) override;
  void stopSearch(void** handle) override;
  int modifyFound(void* search, const QByteArray& request) override;

  // Posts one device's answer (or the end, for a null text) of search n
  // (the last one by default).
  void answer(const QByteArray& json, int n = -1);
  void answer(const QJsonObject& device, int n = -1);
  void end(int n = -1);
  Search& last() { return searches.back(); }

  std::vector<Search> searches;
  std::vector<Change> changes;
  int modifyResult = 0;  // what a change gives when its search is live

 private:
  quintptr m_nextHandle = 0x5000;
};

// Installs a scripted search as the registry's for the scope.
class ScopedLanSearch {
 public:
  ScopedLanSearch();
  ~ScopedLanSearch();
  ScriptedLanSearch& operator*() { return *search; }
  ScriptedLanSearch* operator->() { return search.get(); }
  std::shared_ptr<ScriptedLanSearch> search = std::make_shared<ScriptedLanSearch>();
};

// A device's answer with every key the back end sends; the fields given
// replace the defaults.
QJsonObject foundDevice(const QString& ip, int mediaPort = 34567, const QString& mac = QString(),
                        const QString& name = QString(), const QString& p2pId = QString());

}  // namespace qvtest
