// The firmware upgrade session: the network SDK sends a firmware file to
// the device (or to cameras behind a recorder) on a socket of its own, and
// every progress code comes to the receiver as {"status": text} (with
// "percent" for the sending and flashing percentages, "channel" for a
// camera's upgrade record) and a null session argument.
//
// Threads: progress arrives on the network SDK's upgrade task and reads the
// running flag and the receiver; a stop stops the upgrade (waiting for its
// task) before the receiver goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "sdk/net/QVNet.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/sessions/base_instance.h"

class upgrade : public base_instance {
 public:
  upgrade(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~upgrade() override;

  // Reads "file name", "file type", "channel" and "sleep time". 0 started;
  // -3 the JSON does not parse, or "channel" names something that is not a
  // channel from 0 to 287; -1 no file name, an unknown file type or no
  // upgrade from the network SDK; -14 a camera upgrade without a channel
  // list (or with "all").
  int start(const char* json, qv_upgrade_callback callback, void* user);
  int stop() override;

  static void QVNetRemoteUpgradeCallbackFun(uint32_t code, uintptr_t data, void* user);

 private:
  QVNetConnHandle connection_;
  std::atomic<QVNetUpgradeHandle> handle_{nullptr};
  std::atomic<qv_upgrade_callback> callback_{nullptr};
  std::atomic<void*> user_{nullptr};
};

namespace qvwrapper {

// The code of a "file type" text: "normal" 3, "demsa ipc" 4, "quorvane ipc"
// 5, "98c" 6, "srp6" 7; 0 for any other text.
uint32_t UpgradeFileTypeCode(const std::string& text);
// Whether the code upgrades cameras behind a recorder (4 and 5).
bool UpgradesCameras(uint32_t fileTypeCode);
// Sets the bits of the blank-separated decimal channels of `text` in the
// two masks (channels 0-31 in `mask0`, 32-287 in `mask`). False for a piece
// that is not a decimal number from 0 to 287.
bool ReadUpgradeChannels(const std::string& text, uint32_t& mask0, uint32_t (&mask)[8]);
// The progress JSON of a code of the network SDK (value: the percentage
// for 394, a camera upgrade record for 402, else unused).
std::string UpgradeProgressJson(uint32_t code, uintptr_t value);

}  // namespace qvwrapper
