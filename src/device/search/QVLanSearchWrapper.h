// The LAN search of the device SDK wrapper for the search tab: the maker's
// back end (vendor 0) through the search objects of devBase. A network
// change is called on a device object of that back end made for the call
// (the wrapper needs one; it holds no connection). Main thread only.
#pragma once

#include "device/search/QVLanSearchApi.h"

class QVLanSearchWrapper : public QVLanSearchApi {
 public:
  void* startSearch(const QByteArray& request, QObject* receiver, void* context) override;
  void stopSearch(void** handle) override;
  int modifyFound(void* search, const QByteArray& request) override;
};
