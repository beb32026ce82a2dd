// Page 530, the recorder's IP channels: which camera (address, port,
// protocol, account) feeds each channel, one 520-byte block per channel.
//
// 1000 (and 1200: a channel list has no factory defaults) queries the list,
// 1300 answers the cached list without the device; both remember the
// address:port of every enabled channel, which the camera search (1100,
// the temporary query of message 310) leaves out, with every "NVR…" kind.
// The save is {"type", "data"}: 0 adds found cameras to channels, 1
// modifies one channel, 2 frees channels (Enable 0, nothing else), 3 sends
// a camera's network change (message 848, a record built from the data).
//
// A channel ("boundchannel", "deleteindex") outside the cached list refuses
// the whole command. Camera passwords answer masked; a modify or network
// change with the mask (or without the key) keeps the stored password; an
// add with the mask is refused, no stored password belongs to a new camera.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class IPCSet : public SchemaPage {
 public:
  static constexpr int32_t kKey = 530;
  static constexpr uint32_t kSearchMessage = 310;
  static constexpr uint32_t kNetworkMessage = 848;

  IPCSet();

  using SchemaPage::QueryAll;
  std::string QueryAll(bool defaults) override;
  std::string GetAll() override;
  std::string QueryAll2() override;
  int SaveAll(const std::string& data) override;
  // The found cameras (with the passwords they reported) and the configured
  // addresses belong to the login that read them.
  void OnLogout(QVNetConnHandle connection) override;

 private:
  int Add(const Json::Value& data, ParamCache& cache, ParamTransport& transport);
  int Modify(const Json::Value& data, ParamCache& cache, ParamTransport& transport);
  int Delete(const Json::Value& data, ParamCache& cache, ParamTransport& transport);
  int ChangeNetwork(const Json::Value& data, const ParamCache& cache, ParamTransport& transport);
  // The stored password of the camera a network change names, into `out`.
  bool StoredPassword(const Json::Value& data, const ParamCache& cache, std::string& out) const;
  int Send(const std::vector<std::vector<uint8_t>>& items, uint32_t message, ParamTransport& transport) const;

  std::set<std::string> m_configured;            // "a.b.c.d:port" of the enabled channels
  std::vector<std::vector<uint8_t>> m_found;     // the last search's records
};

}  // namespace qvwrapper
