// The device services that sit beside login and streams: parameters (binary
// blocks and JSON texts), commands with canned answers, the device log and
// the parameter file on second sockets, one-shot pushes, the alarm channels
// and the LAN responder. One instance per simulator; every part is safe to
// use from the simulator's threads and from tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "devsim/DevSimAlarmChannels.h"
#include "devsim/DevSimFaceAlarms.h"
#include "devsim/DevSimIpcParams.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimUserPasswords.h"
#include "sdk/net/msg/MsgBuf.h"

namespace devsim {

using namespace qvnet;

class DevSimCore;
class Link;
class LanResponder;

// A one-shot push connection's payload (335 push parameters, 416 save password).
struct PushRecord {
  uint16_t msgType = 0;
  std::vector<uint8_t> body;
};

// A reply the device gives to every request of one type instead of 1.
struct CannedAnswer {
  uint16_t ack = 0;
  std::vector<uint8_t> body;
};

class DevSimServices {
 public:
  explicit DevSimServices(DevSimCore& core);
  ~DevSimServices();
  DevSimServices(const DevSimServices&) = delete;
  DevSimServices& operator=(const DevSimServices&) = delete;

  // Starts the LAN responder when the options ask for one.
  bool Start(std::string& error);
  void Stop();

  DevSimCore& Core() { return m_core; }
  ParamStore& Params() { return m_params; }
  // The accounts' passwords now (changed by a save of the user list).
  UserPasswords& Passwords() { return m_passwords; }
  AlarmChannels& Alarms() { return m_alarms; }
  // The IP camera parameters of the JSON channel.
  IpcParams& CameraParams() { return m_ipcParams; }
  FaceAlarmStorm& FaceStorm() { return m_faceStorm; }
  LanResponder* Lan() { return m_lan.get(); }

  void SetAnswer(uint16_t msgType, bool anySubType, uint16_t subType, CannedAnswer answer);
  bool FindAnswer(uint16_t msgType, uint16_t subType, CannedAnswer& answer) const;
  void ClearAnswers();

  void AddPush(PushRecord push);
  std::vector<PushRecord> Pushes() const;
  void SetImportedFile(std::vector<uint8_t> file);
  std::vector<uint8_t> ImportedFile() const;

  // The device log's JSON query (DevSimDeviceLog.h): while holds are armed
  // ("log-hold"), each query sends its first chunk and keeps the second
  // until "log-release".
  void ArmLogHolds(uint32_t count);
  bool TakeLogHold();
  void HoldLogChunk(const std::shared_ptr<Link>& link, const MsgHeadWrap& request, std::vector<uint8_t> body);
  // Sends the held chunks on their connections; how many went out.
  size_t ReleaseLogChunks();

  // Wall-clock time (ms since 1970) when the instance's log began.
  uint64_t StartWallMs() const { return m_startWallMs; }

  // Control commands of the services (README.md); false when `words` is
  // none of them.
  bool Command(const std::vector<std::string>& words, std::string& reply);

 private:
  DevSimCore& m_core;
  ParamStore m_params;
  UserPasswords m_passwords;
  AlarmChannels m_alarms;
  FaceAlarmStorm m_faceStorm{m_core, m_alarms};
  IpcParams m_ipcParams;
  std::unique_ptr<LanResponder> m_lan;
  const uint64_t m_startWallMs;

  mutable std::mutex m_mutex;
  std::map<std::tuple<uint16_t, bool, uint16_t>, CannedAnswer> m_answers;
  std::vector<PushRecord> m_pushes;
  std::vector<uint8_t> m_importedFile;
  struct HeldLogChunk {
    std::weak_ptr<Link> link;
    MsgHeadWrap request{};
    std::vector<uint8_t> body;
  };
  uint32_t m_logHolds = 0;
  std::vector<HeldLogChunk> m_heldLogChunks;
};

// Requests on a login's main connection: parameters, JSON, PTZ and canned
// answers. False when the message is none of them.
bool ServeDeviceService(Link& link, MsgBuf& msg);
// A session socket whose first message is a service's: device log (328),
// parameter file import (414) and export (415), alarm parameters (282),
// push parameters (335) and save password (416). False when it is none.
bool ServeServiceSession(Link& link, MsgBuf& msg);
// The logged-in connection a session socket's session value names, or null
// (DevSimSession.cpp).
std::shared_ptr<Link> OwningLogin(Link& link, uint32_t session);

}  // namespace devsim
