/*
 * Keeps a record of each search and change and turns a test's calls into events for the search's
 * receiver. startSearch appends a record, and answer and end pick one by its index, so a search
 * must have been started before either is called. stopSearch only marks the record, which keeps
 * the indexes valid and makes later changes on that search fail.
 */
#include "ScriptedLanSearch.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "core/services/ServiceRegistry.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace qvtest {

void* ScriptedLanSearch::startSearch(const QByteArray& request, QObject* receiver, void* context) {
  Search s;
  s.request = request;
  s.receiver = receiver;
  s.context = context;
  // Handles count up from 0x5000, so they are distinct and not null; they are mere tokens and must
  // not be dereferenced.
  s.handle = reinterpret_cast<void*>(m_nextHandle++);
  searches.push_back(s);
  return s.handle;
}

void ScriptedLanSearch::stopSearch(void** handle) {
  if (!handle || !*handle) return;
  for (Search& s : searches)
    if (s.handle == *handle) s.stopped = true;
  *handle = nullptr;
}

int ScriptedLanSearch::modifyFound(void* search, const QByteArray& request) {
  // Recorded before the lookup, so a change refused with -1 is listed too.
  changes.push_back({search, request});
  for (const Search& s : searches)
    if (s.handle == search && !s.stopped) return modifyResult;
  return -1;
}

void ScriptedLanSearch::answer(const QByteArray& json, int n) {
  const Search& s = n < 0 ? searches.back() : searches.at(size_t(n));
  // The guarded pointer turns null when the receiver is destroyed; nothing is posted then.
  if (!s.receiver) return;
  // The event is only queued, so the receiver sees it once the test lets events run. Null text,
  // not merely empty text, marks the end.
  QCoreApplication::postEvent(s.receiver,
                              new QDevDataEvent(EVT_DEV_SEARCH_RESULT, json.isNull() ? nullptr : json.constData(),
                                                s.context));
}

void ScriptedLanSearch::answer(const QJsonObject& device, int n) {
  answer(QJsonDocument(device).toJson(QJsonDocument::Compact), n);
}

void ScriptedLanSearch::end(int n) { answer(QByteArray(), n); }

ScopedLanSearch::ScopedLanSearch() {
  ServiceRegistry::instance().install<QVLanSearchApi>(std::static_pointer_cast<QVLanSearchApi>(search));
}

ScopedLanSearch::~ScopedLanSearch() { ServiceRegistry::instance().remove<QVLanSearchApi>(); }

QJsonObject foundDevice(const QString& ip, int mediaPort, const QString& mac, const QString& name,
                        const QString& p2pId) {
  return QJsonObject{
      {"ip", ip},
      {"netmask", "255.255.255.0"},
      {"gateway", "192.168.1.1"},
      {"dns1", "8.8.8.8"},
      {"dns2", "8.8.4.4"},
      {"media port", mediaPort},
      {"web port", 80},
      {"network mode", "static"},
      {"device type", "NVR"},
      {"device type ull", 4},
      {"device version", "V4.02.R11"},
      {"device name", name},
      {"mac addr", mac.isEmpty() ? QStringLiteral("02:00:00:00:00:%1").arg(ip.section('.', 3).toInt(), 2, 16, QLatin1Char('0'))
                                 : mac},
      {"channel number", 4},
      {"analogy channel number", 0},
      {"p2p id", p2pId},
  };
}

}  // namespace qvtest
