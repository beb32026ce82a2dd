// How the LAN search tab reaches the wrapper's search of devices: start a
// search whose results come to a receiver as events 1001 carrying the
// context given here (one per device, then one without text at the end),
// stop it, and hand a network change of a found device to a search's back
// end. Registered with the service registry; tests install scripted ones.
#pragma once

#include <QByteArray>

class QObject;

class QVLanSearchApi {
 public:
  virtual ~QVLanSearchApi() = default;
  // The search's handle. The request text stays alive and unchanged until
  // the search is stopped.
  virtual void* startSearch(const QByteArray& request, QObject* receiver, void* context) = 0;
  // Stops and deletes the search and clears the handle; nothing for null.
  virtual void stopSearch(void** handle) = 0;
  // 0 when the change was handed to the device; -1 when the search is gone.
  virtual int modifyFound(void* search, const QByteArray& request) = 0;
};
